#include <cstdio>
int main() { std::puts("frontline: under construction"); return 0; }
