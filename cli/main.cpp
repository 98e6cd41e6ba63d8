#include "CliCommands.h"
#include "ProcessSetup.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> arguments = PrepareProcess(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& a : arguments) pointers.push_back(a.c_str());
    pointers.push_back(nullptr);
    return RunCli(static_cast<int>(arguments.size()), pointers.data(), std::cout, std::cerr);
}
