/*
 * Starts the built binary with three pipes as its standard streams, feeds it the input while
 * collecting both outputs, then reaps it and reports how it ended. The child's argument and
 * environment arrays are built before the spawn from strings owned by the calling function. After
 * it, one poll loop serves every pipe still open and ends once both outputs reach end of file.
 */
#include "tests/terminal/run_numberinput.h"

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

// The environment of the test, less the display and with a scratch configuration folder.
std::vector<std::string> childEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    // The "=" is part of each prefix, so a variable whose name merely begins alike is kept. An
    // inherited XDG_CONFIG_HOME is dropped so that the scratch one added below is the only entry
    // of that name.
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
        entry.rfind("XDG_CONFIG_HOME=", 0) == 0)
      continue;
    env.push_back(entry);
  }
  env.push_back("XDG_CONFIG_HOME=" +
                (std::filesystem::temp_directory_path() / "numberinput-e2e-config").string());
  return env;
}

}  // namespace

RunResult runNumberinput(const std::vector<std::string>& args, const std::string& stdinText) {
  signal(SIGPIPE, SIG_IGN);  // a binary that stops reading early must not end the test
  int in[2], out[2], err[2];
  // Close-on-exec keeps the test's own pipe ends out of the child. If the child inherited in[1],
  // its standard input would never reach end of file. The dup2 copies on 0, 1 and 2 do not carry
  // the flag and survive the exec.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC))
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);

  std::vector<std::string> argStrings = {NUMBERINPUT_BINARY};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer into argStrings, which must not change before the spawn; the same holds
  // for envStrings below.
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = childEnvironment();
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  int spawned = posix_spawn(&pid, NUMBERINPUT_BINARY, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The child holds its own copies by now. Were the write ends left open here, the reads on out[0]
  // and err[0] would never see end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (spawned != 0) throw std::runtime_error(std::string("spawn: ") + std::strerror(spawned));

  // Feed and drain together, so that neither side can fill a pipe and wait on the other.
  RunResult result;
  size_t written = 0;
  // A closed pipe gives the child end of file at once; inOpen then starts false, so in[1] is not
  // closed twice.
  if (stdinText.empty()) close(in[1]);
  bool inOpen = !stdinText.empty(), outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    std::vector<pollfd> fds;
    if (outOpen) fds.push_back({out[0], POLLIN, 0});
    if (errOpen) fds.push_back({err[0], POLLIN, 0});
    if (inOpen) fds.push_back({in[1], POLLOUT, 0});
    if (poll(fds.data(), fds.size(), 60000) <= 0) break;
    for (const pollfd& p : fds) {
      // Any event counts, POLLHUP included: an output the child has closed may report only that,
      // and the read below then returns 0 and ends the stream.
      if (!p.revents) continue;
      if (p.fd == in[1]) {
        ssize_t n = write(in[1], stdinText.data() + written, stdinText.size() - written);
        if (n > 0) written += static_cast<size_t>(n);
        // A failed write, such as to a child that no longer reads, ends the feeding just as the
        // last byte does.
        if (n <= 0 || written == stdinText.size()) {
          close(in[1]);
          inOpen = false;
        }
        continue;
      }
      char buffer[65536];
      ssize_t n = read(p.fd, buffer, sizeof buffer);
      if (n <= 0) {
        (p.fd == out[0] ? outOpen : errOpen) = false;
        continue;
      }
      (p.fd == out[0] ? result.out : result.err).append(buffer, static_cast<size_t>(n));
    }
  }
  if (inOpen) close(in[1]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string describe(const RunResult& result) {
  return "exit code " + std::to_string(result.exitCode) + "\n--- stdout ---\n" + result.out +
         "--- stderr ---\n" + result.err;
}

}  // namespace numberinput::testing
