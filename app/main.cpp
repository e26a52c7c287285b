#include "app/CommandLine.h"
#include "app/GameHost.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    fc::ParseResult parsed = fc::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::cerr << "frontline: " << parsed.error << '\n';
        return 2;
    }
    if (parsed.options.help) {
        std::cout << fc::CommandLineHelp();
        return 0;
    }
    fc::GameHost host(parsed.options, std::cout, std::cerr);
    return host.Run();
}
