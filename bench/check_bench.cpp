// tarvelin-check itself on 200,000 lines of one word each, with and without
// --json: writing the JSON must cost no more than the analysis it reports.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const WORDS[] = {"ветер", "поле", "сосна", "река", "звезда", "дорога", "осень", "берег", "туман", "рассвет"};

std::filesystem::path one_word_lines(int lines) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tarvelin-bench-" + std::to_string(getpid()) + ".txt");
    std::ofstream out(path, std::ios::binary);
    unsigned state = 1;
    for (int i = 0; i < lines; ++i) {
        state = state * 1103515245u + 12345u;
        out << WORDS[(state >> 16) % std::size(WORDS)] << '\n';
    }
    return path;
}

// Runs the program with its output thrown away; false when it failed.
bool run_check(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_CheckCommand(benchmark::State& state) {
    const std::filesystem::path input = one_word_lines(static_cast<int>(state.range(1)));
    std::vector<std::string> args{TARVELIN_CHECK, "--spelling=off"};
    if (state.range(0) != 0) args.emplace_back("--json");
    args.push_back(input.string());
    for (auto _ : state)
        if (!run_check(args)) state.SkipWithError("tarvelin-check failed");
    std::filesystem::remove(input);
    state.counters["lines"] = static_cast<double>(state.range(1));
}
BENCHMARK(BM_CheckCommand)
    ->ArgNames({"json", "lines"})
    ->Args({0, 200'000})
    ->Args({1, 200'000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
