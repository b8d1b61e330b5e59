// Runs the built spindle binary as a child process with its standard output piped back, so tests
// can read its progress lines, stop it when they like (SIGKILL included) and read its exit code.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "support/SourceDir.h"

extern char** environ;

class AutoplayChild {
public:
    // $SPINDLE_BINARY runs another build (an older one, to measure against) on the same tests.
    static std::string Binary() {
        const char* other = std::getenv("SPINDLE_BINARY");
        return other && *other ? other : SPINDLE_BINARY;
    }

    // Starts `spindle args...` with the source tree's assets; false if it could not be started.
    // `runUnder` goes before the binary (a command that runs the rest, like setpriv); with
    // `stderrToo` standard error comes back among the lines.
    bool Start(const std::vector<std::string>& args, const std::vector<std::string>& runUnder = {},
               bool stderrToo = false) {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        if (stderrToo)
            posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        else
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::vector<std::string> all = runUnder;
        all.push_back(Binary());
        all.push_back("--assets");
        all.push_back(testsupport::AssetRoot());
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawnp(&pid_, all[0].c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
        if (rc != 0) {
            error_ = std::strerror(rc);
            ::close(out_);
            out_ = -1;
            pid_ = -1;
            return false;
        }
        return true;
    }

    ~AutoplayChild() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }

    pid_t Pid() const { return pid_; }
    // Why the last Start failed.
    const std::string& Error() const { return error_; }

    // Reads output for up to `seconds` of wall time, or until the child closes its output.
    // Returns false once the output is closed.
    bool Read(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (out_ >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return true;
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::read(out_, buf, sizeof buf);
            if (n <= 0) {
                ::close(out_);
                out_ = -1;
                return false;
            }
            Take(std::string(buf, size_t(n)));
        }
        return false;
    }

    // SIGKILL, then every line the child wrote before it died.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        while (Read(5.0)) {
        }
    }

    // Waits for the child to end by itself; its exit code, or -1 when it was killed by a signal.
    int Wait(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (Read(0.2) || out_ >= 0) {
            if (std::chrono::steady_clock::now() > end) {
                Kill();
                return -1;
            }
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Complete lines written so far.
    const std::vector<std::string>& Lines() const { return lines_; }
    // The highest normal level the autoplay reported won so far.
    int LastWon() const {
        static const std::regex won(R"(level (\d+)( hard)?: won in .*)");
        std::smatch m;
        int last = 0;
        for (const std::string& line : lines_)
            if (std::regex_match(line, m, won)) last = std::max(last, std::stoi(m[1]));
        return last;
    }

private:
    void Take(const std::string& chunk) {
        partial_ += chunk;
        for (size_t nl; (nl = partial_.find('\n')) != std::string::npos;) {
            lines_.push_back(partial_.substr(0, nl));
            partial_.erase(0, nl + 1);
        }
    }

    pid_t pid_ = -1;
    int out_ = -1;
    std::string partial_;
    std::string error_;
    std::vector<std::string> lines_;
};
