// Runs the built tarvelin-check as a user would, capturing both streams.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tarvelin::testing {

struct CheckRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `args` is inserted into a shell command as it stands; `home`, when given,
// becomes HOME so the data folder lies in a scratch place.
inline CheckRun run_check(const std::string& args, const std::string& input = "",
                          const std::filesystem::path& home = {}) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "tarvelin-cli-XXXXXX").string();
    const fs::path dir = ::mkdtemp(pattern.data());
    const fs::path in = dir / "stdin", err = dir / "stderr";
    std::ofstream(in, std::ios::binary) << input;
    std::string command;
    if (!home.empty()) command = "HOME='" + home.string() + "' ";
    command += "'" + std::string(TARVELIN_BUILD_DIR) + "/tarvelin-check' " + args + " <'" + in.string() + "' 2>'" +
               err.string() + "'";
    CheckRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) run.out.append(buf.data(), n);
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.err = read_bytes(err);
    fs::remove_all(dir);
    return run;
}

// The same with every argument single-quoted (none of them may hold a quote).
inline CheckRun run_check(const std::vector<std::string>& args, const std::string& input = "",
                          const std::filesystem::path& home = {}) {
    std::string joined;
    for (const std::string& arg : args) joined += " '" + arg + "'";
    return run_check(joined, input, home);
}

}  // namespace tarvelin::testing
