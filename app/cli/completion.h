// Shell completions, made from the same option table as --help, so that a
// new option completes as soon as it is described. CMake runs
// "lanternix --completion SHELL" at build time and installs what it prints.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace lanternix::cli {

// The shells it knows.
constexpr const char* kCompletionShells[] = {"bash", "zsh", "fish"};

// The script for shell ("bash", "zsh" or "fish") that completes app's options.
std::string CompletionScript(const CLI::App& app, const std::string& shell);

}  // namespace lanternix::cli
