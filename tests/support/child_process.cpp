/*
 * Starts child processes, waits on them and ends them. Each child leads its own process group, so
 * a signal to -pid also reaches the helpers it started there. Callers pass their pid by reference:
 * it becomes -1 once the child is reaped, and later calls then treat the child as gone.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/main_loop_support.h"

namespace numberinput::testing {

pid_t spawnChild(const std::vector<std::string>& argv, const std::filesystem::path& log,
                 const Environment& environment, int keepFd) {
  pid_t pid = fork();
  if (pid > 0) setpgid(pid, pid);  // before the parent signals the group
  if (pid != 0) return pid;
  // A test that dies must not leave its daemons behind.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // Parent and child both set the group, so it exists whichever of them runs first.
  setpgid(0, 0);
  int in = open("/dev/null", O_RDONLY);
  int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  dup2(in, 0);
  dup2(out, 1);
  dup2(out, 2);
  for (int fd = 3; fd < 1024; ++fd) {
    if (fd != keepFd) close(fd);
  }
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  if (environment) {
    for (const std::string& entry : *environment) env.push_back(const_cast<char*>(entry.c_str()));
  }
  env.push_back(nullptr);
  if (environment) {
    execvpe(args[0], args.data(), env.data());
  } else {
    execvp(args[0], args.data());
  }
  // _exit skips the exit handlers and stdio buffers copied from the test process.
  _exit(127);
}

pid_t spawnAnnouncing(const std::function<std::vector<std::string>(int fd)>& argv,
                      const std::filesystem::path& log, const Environment& environment,
                      std::string* line, std::chrono::milliseconds timeout) {
  line->clear();
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = spawnChild(argv(fds[1]), log, environment, fds[1]);
  // While the parent held a write end, the pipe would never reach end of file if the child died
  // silently.
  close(fds[1]);
  if (pid > 0) *line = readFirstLine(fds[0], timeout);
  close(fds[0]);
  return pid;
}

bool reaped(pid_t& pid) {
  if (pid <= 0) return true;
  int status = 0;
  pid_t r = waitpid(pid, &status, WNOHANG);
  // ECHILD means there is no such child left to wait for, so it counts as gone.
  if (r == pid || (r < 0 && errno == ECHILD)) {
    pid = -1;
    return true;
  }
  return false;
}

bool waitReady(pid_t& pid, const std::function<bool()>& ready, std::chrono::milliseconds timeout) {
  bool met = false;
  waitFor(
      [&] {
        if (reaped(pid)) return true;
        met = ready();
        return met;
      },
      timeout);
  return met && pid > 0;
}

bool stopChild(pid_t& pid, std::chrono::milliseconds timeout, bool asked) {
  if (pid <= 0) return true;
  if (!asked) kill(-pid, SIGTERM);
  if (waitFor([&] { return reaped(pid); }, timeout)) return true;
  if (asked) {
    kill(-pid, SIGTERM);
    // False even if SIGTERM works here, because the child has already overrun its timeout.
    if (waitFor([&] { return reaped(pid); }, 2s)) return false;
  }
  kill(-pid, SIGKILL);
  // Reaches the child even if it has left its original group.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
  return false;
}

}  // namespace numberinput::testing
