/*
 * Starts the numberinput binary as a child process, with pipes on its standard streams, and
 * collects its output and exit code. A test either makes one call to runNumberinput or holds a
 * RunningNumberinput, which it can write to and wait on before finish. Output read while waiting
 * and output read by finish gather in the same result, so the final text is complete. A descriptor
 * or process id of -1 means closed or already reaped, and the methods and the destructor rely on
 * that.
 */
#include "tests/frontends/terminal/run_numberinput.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace numberinput::testing {
namespace {

// The environment of the test, less the display and with scratch configuration and cache
// folders (the word list's cache is written there).
std::vector<std::string> childEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    // rfind with position 0 tests for a prefix only. The "=" belongs to it, so a variable whose
    // name merely starts the same way is kept.
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
        entry.rfind("XDG_CONFIG_HOME=", 0) == 0 || entry.rfind("XDG_CACHE_HOME=", 0) == 0)
      continue;
    env.push_back(entry);
  }
  // Added after the inherited entries were filtered out, so the child finds a single value for
  // each. The folder names are fixed, so runs share them.
  env.push_back("XDG_CONFIG_HOME=" +
                (std::filesystem::temp_directory_path() / "numberinput-e2e-config").string());
  env.push_back("XDG_CACHE_HOME=" +
                (std::filesystem::temp_directory_path() / "numberinput-e2e-cache").string());
  return env;
}

// Starts the binary with its standard streams on pipes; the test's ends in *in, *out, *err.
pid_t spawn(const std::vector<std::string>& args, int* in, int* out, int* err,
            const std::vector<std::string>& runner = {}) {
  signal(SIGPIPE, SIG_IGN);  // a binary that stops reading early must not end the test
  int i[2], o[2], e[2];
  // O_CLOEXEC keeps the child from inheriting the test's ends. If it held the write end of its own
  // standard input, it would never see the end of that input. The copies made by dup2 below do not
  // carry the flag and stay open.
  if (pipe2(i, O_CLOEXEC) || pipe2(o, O_CLOEXEC) || pipe2(e, O_CLOEXEC))
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, i[0], 0);
  posix_spawn_file_actions_adddup2(&actions, o[1], 1);
  posix_spawn_file_actions_adddup2(&actions, e[1], 2);
  // A runner comes first and gets the binary and its arguments as its own arguments.
  std::vector<std::string> argStrings = runner;
  argStrings.push_back(NUMBERINPUT_BINARY);
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into argStrings, which must not change until the spawn is done.
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = childEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so the first string must be a path. It returns the error
  // number instead of setting errno.
  int spawned =
      posix_spawn(&pid, argStrings.front().c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The child's ends must be closed here: while the test held a write end open, reading that pipe
  // would never reach its end.
  close(i[0]);
  close(o[1]);
  close(e[1]);
  if (spawned != 0) throw std::runtime_error(std::string("spawn: ") + std::strerror(spawned));
  *in = i[1];
  *out = o[0];
  *err = e[0];
  return pid;
}

}  // namespace

RunningNumberinput::RunningNumberinput(const std::vector<std::string>& args,
                                       const std::vector<std::string>& runner) {
  pid_ = spawn(args, &in_, &out_, &err_, runner);
}

// After finish pid_ is -1 and nothing is killed. Otherwise waitpid collects the killed child, so
// that no zombie is left.
RunningNumberinput::~RunningNumberinput() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {in_, out_, err_})
    if (fd >= 0) close(fd);
}

// Loops because a write may take only part of the text. With SIGPIPE ignored since spawn, a child
// that is gone shows up as a failed write.
bool RunningNumberinput::write(const std::string& text) {
  size_t done = 0;
  while (in_ >= 0 && done < text.size()) {
    ssize_t n = ::write(in_, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return in_ >= 0;
}

void RunningNumberinput::closeOutput() {
  if (out_ >= 0) close(out_);
  // Marks it closed, so finish does not poll it and the destructor does not close it twice.
  out_ = -1;
}

bool RunningNumberinput::waitForOutput(const std::string& needle, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  // Searches everything read so far, so a needle that came earlier counts at once, and one split
  // over two reads is found.
  while (result_.out.find(needle) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd wait{out_, POLLIN, 0};
    // Waits for the time left to the one deadline, so output that trickles in cannot extend the
    // limit.
    if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[65536];
    ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) return false;
    result_.out.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

RunResult RunningNumberinput::finish(const std::string& input) {
  // Feed and drain together, so that neither side can fill a pipe and wait on the other.
  size_t written = 0;
  if (input.empty() && in_ >= 0) {
    close(in_);
    in_ = -1;
  }
  bool outOpen = out_ >= 0, errOpen = true;
  while (outOpen || errOpen) {
    std::vector<pollfd> fds;
    if (outOpen) fds.push_back({out_, POLLIN, 0});
    if (errOpen) fds.push_back({err_, POLLIN, 0});
    if (in_ >= 0) fds.push_back({in_, POLLOUT, 0});
    // The 60 s start anew at each poll, so they limit silence, not the length of the run.
    if (poll(fds.data(), fds.size(), 60000) <= 0) {
      kill(pid_, SIGKILL);  // hung: the test fails on the exit code instead of hanging too
      break;
    }
    for (const pollfd& p : fds) {
      if (!p.revents) continue;
      if (p.fd == in_) {
        ssize_t n = ::write(in_, input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<size_t>(n);
        // A failed write means the child stopped reading; the rest of the input is dropped and its
        // output is still collected.
        if (n <= 0 || written == input.size()) {
          close(in_);
          in_ = -1;
        }
        continue;
      }
      char buffer[65536];
      ssize_t n = read(p.fd, buffer, sizeof buffer);
      if (n <= 0) {
        (p.fd == out_ ? outOpen : errOpen) = false;
        continue;
      }
      (p.fd == out_ ? result_.out : result_.err).append(buffer, static_cast<size_t>(n));
    }
  }
  // Still open if both outputs ended before all input was written. Closing it lets a child that
  // reads on see the end, before the wait below.
  if (in_ >= 0) close(in_);
  in_ = -1;
  int status = 0;
  waitpid(pid_, &status, 0);
  // The id is free for reuse once reaped, so the destructor must not signal it.
  pid_ = -1;
  result_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result_;
}

RunResult runNumberinput(const std::vector<std::string>& args, const std::string& stdinText) {
  return RunningNumberinput(args).finish(stdinText);
}

std::string describe(const RunResult& result) {
  return "exit code " + std::to_string(result.exitCode) + "\n--- stdout ---\n" + result.out +
         "--- stderr ---\n" + result.err;
}

}  // namespace numberinput::testing
