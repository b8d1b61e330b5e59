// The small disk: fork, a mount namespace, a tmpfs, the body, figures back through a pipe.
#include "support/SmallDisk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace {

// Runs a test body in a forked child that sees a size-limited tmpfs at a folder, so a full disk
// can be tried without filling the real one. RunOnSmallDisk forks, the child mounts through
// MountSmallDisk and calls the body, and the figures travel back through a pipe as text lines. The
// parent parses them into a SmallDiskRun. FreeBytes and FillDisk measure and use up the space at a
// path.
bool WriteTo(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    // Pushes the text to the kernel now, so a refused write shows in the stream's state below.
    out.flush();
    return bool(out);
}

// In the child: a namespace where mounting is allowed, then the tmpfs. "" or why not.
std::string MountSmallDisk(const std::filesystem::path& dir, size_t bytes) {
    // Read before unshare: inside a new user namespace the ids are unmapped until the maps are
    // written.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
        const std::string plain = std::strerror(errno);
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("no mount namespace: ") + plain + ", and no user namespace: " + std::strerror(errno);
        // The order matters: an unprivileged process may write gid_map only after setgroups is
        // denied.
        if (!WriteTo("/proc/self/setgroups", "deny") ||
            !WriteTo("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteTo("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return "cannot map the user into the new user namespace";
    }
    // The tmpfs stays in this namespace: nothing mounted here reaches the rest of the machine.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("cannot make the mounts private: ") + std::strerror(errno);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return "";
}

void Send(int fd, const std::string& text) {
    // A pipe may take only part of the text, so the rest is sent from where the last write
    // stopped.
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += size_t(n);
    }
}

}  // namespace

// A child that could not mount also exits with 0, so this alone does not prove the body ran;
// unavailable tells.
bool SmallDiskRun::Exited() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// Gives -1 for a figure that was not sent; one that does not start with a number makes stoll
// throw.
long long SmallDiskRun::Number(const std::string& name) const {
    auto it = figures.find(name);
    return it == figures.end() ? -1 : std::stoll(it->second);
}

const std::string& SmallDiskRun::Text(const std::string& name) const {
    static const std::string none;
    auto it = figures.find(name);
    return it == figures.end() ? none : it->second;
}

SmallDiskRun RunOnSmallDisk(const std::filesystem::path& dir, size_t bytes,
                            const std::function<void(const std::filesystem::path&, const Figure&)>& body) {
    SmallDiskRun run;
    int fds[2];
    if (::pipe(fds) != 0) {
        run.unavailable = std::string("no pipe: ") + std::strerror(errno);
        return run;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        run.unavailable = std::string("no fork: ") + std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return run;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const std::string why = MountSmallDisk(dir, bytes);
        if (!why.empty()) {
            Send(fds[1], "unavailable\t" + why + "\n");
            ::_exit(0);
        }
        // One figure a line, name and value apart by a tab; values are one line each.
        auto figure = [fd = fds[1]](const std::string& name, const std::string& value) {
            std::string line = value;
            // Tab and newline separate the fields and lines, so "a\nb" is sent as "a b". The name
            // goes unchanged and must hold neither.
            for (char& c : line)
                if (c == '\n' || c == '\t') c = ' ';
            Send(fd, name + "\t" + line + "\n");
        };
        // Nothing may unwind into the test framework's copy in this process.
        try {
            // The body works on the child's copy of memory: variables it sets are lost to the
            // parent, and only figures get back.
            body(dir, figure);
        } catch (const std::exception& e) {
            figure("exception", e.what());
            ::_exit(1);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string all;
    char buf[4096];
    // Reads to the end of the pipe before waiting for the child, which could otherwise block on a
    // full pipe forever. The end comes only once all write ends are closed, the parent's own
    // included.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        all.append(buf, size_t(n));
    }
    ::close(fds[0]);
    while (::waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
    }
    std::istringstream lines(all);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        // "free\t4096" becomes figures["free"] = "4096"; a name sent twice keeps its last value.
        if (line.compare(0, tab, "unavailable") == 0) run.unavailable = line.substr(tab + 1);
        else run.figures[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return run;
}

unsigned long long FreeBytes(const std::filesystem::path& path) {
    struct statvfs fs {};
    if (::statvfs(path.c_str(), &fs) != 0) return 0;
    // Counts the blocks open to unprivileged users: 256 blocks of 4096 bytes give 1048576.
    return (unsigned long long)fs.f_bavail * fs.f_frsize;
}

// Appends zeros until a write fails or takes nothing, and returns only the bytes added. The file
// stays, so the space remains used until it is removed.
unsigned long long FillDisk(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return 0;
    static const char zeros[4096] = {};
    unsigned long long written = 0;
    for (;;) {
        const ssize_t n = ::write(fd, zeros, sizeof zeros);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += (unsigned long long)n;
    }
    ::close(fd);
    return written;
}

}  // namespace testsupport
