// tarvelin-check itself on 200,000 lines of one word each, with and without
// --json: writing the JSON must cost no more than the analysis it reports.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// Runs the program with its output thrown away and returns the processor
// time it took (user and system, in seconds; a busy machine does not stretch
// it as it stretches the wall time), or a negative number when it failed.
double run_check(const std::vector<std::string>& args) {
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
    if (failed) return -1;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_CheckCommand(benchmark::State& state) {
    const std::filesystem::path input = one_word_lines(static_cast<int>(state.range(1)));
    std::vector<std::string> args{TARVELIN_CHECK, "--spelling=off"};
    if (state.range(0) != 0) args.emplace_back("--json");
    args.push_back(input.string());
    for (auto _ : state) {
        const double seconds = run_check(args);
        if (seconds < 0) state.SkipWithError("tarvelin-check failed");
        state.SetIterationTime(std::max(seconds, 0.0));
    }
    std::filesystem::remove(input);
    state.counters["lines"] = static_cast<double>(state.range(1));
}
BENCHMARK(BM_CheckCommand)
    ->ArgNames({"json", "lines"})
    ->Args({0, 200'000})
    ->Args({1, 200'000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
