/*
 * Hands the arguments after the program name to GameHost::Main.
 */
#include "app/GameHost.h"

#include <string>
#include <vector>

int main(int argc, char** argv) { return fc::GameHost::Main(std::vector<std::string>(argv + 1, argv + argc)); }
