// numberinput: the terminal host. Opens the code tables, creates the server and one controller
// for the terminal's text, then runs interactively or plays a key script.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>

#include "app/platform/key_script.h"
#include "app/platform/log.h"
#include "app/platform/text.h"
#include "app/terminal/cli_options.h"
#include "app/terminal/interactive_session.h"
#include "app/terminal/raw_terminal.h"
#include "app/terminal/scripted_run.h"
#include "app/terminal/setting_assignment.h"
#include "app/terminal/terminal_form.h"
#include "app/terminal/terminal_host.h"
#include "settings/file_user_defaults.h"

#ifdef NUMBERINPUT_HAVE_GTK
#include "app/gtk/gtk_window_system.h"
#endif

namespace numberinput {
namespace {

constexpr int kExitFailure = 1;
// Tells a rejected option, setting or script apart from a failure while running.
constexpr int kExitUsage = 2;

int usageError(const std::string& message) {
  std::cerr << "numberinput: " << message << "\nTry 'numberinput --help'.\n";
  return kExitUsage;
}

// Checks every setting before writing any, so a bad one leaves the file as it was.
int writeSettings(const std::vector<std::string>& arguments, const std::string& defaultsPath) {
  std::vector<SettingAssignment> parsed;
  for (const std::string& argument : arguments) {
    std::string error;
    auto setting = parseSettingAssignment(argument, &error);
    if (!setting) return usageError("--set: " + error);
    parsed.push_back(*setting);
  }
  FileUserDefaults defaults(defaultsPath);
  for (const SettingAssignment& setting : parsed) applySetting(setting, defaults);
  // This result decides the exit status, so a write that fails is not reported as success.
  if (!defaults.synchronize()) {
    std::cerr << "numberinput: cannot write the settings to " << defaultsPath << "\n";
    return kExitFailure;
  }
  return 0;
}

// A variable that is set but empty counts as missing, so an empty DISPLAY alone gives false.
bool displayPresent() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// Plays the script from options.keys or, without it, from all of standard input. A malformed
// script is refused before the host is created, so nothing of it is played.
int runScripted(const CliOptions& options, const std::string& resourceDir,
                const std::string& defaultsPath) {
  std::string script;
  if (options.keys) {
    script = *options.keys;
  } else {
    script.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    // The newline that ends the last line of a file or an echo is no key.
    if (!script.empty() && script.back() == '\n') script.pop_back();
    // One line end is removed at most: "ab\r\n" becomes "ab", while "ab\n\n" keeps a newline,
    // which is played as Return.
    if (!script.empty() && script.back() == '\r') script.pop_back();
  }
  // parseKeyScript splits characters by their lead byte alone, so the encoding has to be checked
  // before it runs.
  if (!text::isValidUtf8(script)) return usageError("the key script is not valid UTF-8");
  std::string error;
  auto steps = parseKeyScript(script, &error);
  if (!steps) return usageError("bad key script: " + error);

  // A scripted run never opens a window: its output must not depend on a display.
  TerminalWindowSystem forms;
  // Declared after forms, so the host is destroyed before the window system whose address it was
  // given.
  TerminalHost host(resourceDir, defaultsPath, &forms);
  if (!host.tablesWarning().empty())
    std::cerr << "numberinput: warning: " << host.tablesWarning() << "\n";
  runScript(host, *steps, options.trace, &forms, std::cout, std::cerr);
  // runScript has flushed the stream, so a failed write, on a full disk for example, shows in its
  // state by now.
  return std::cout.good() ? 0 : kExitFailure;
}

int runInteractive(const std::string& resourceDir, const std::string& defaultsPath) {
  // Owns the window system and is declared before the host, which gets only a raw pointer and must
  // be destroyed first.
  std::unique_ptr<WindowSystem> windows;
  // Stays null when GTK provides the windows; the session then gets the idle callback instead of a
  // terminal form.
  TerminalWindowSystem* forms = nullptr;
  std::function<void()> idle;
#ifdef NUMBERINPUT_HAVE_GTK
  if (displayPresent()) windows = createGtkWindowSystem(resourceDir);
  if (windows) idle = iterateGtkEvents;
#else
  if (displayPresent()) NI_LOG("built without GTK: the settings open as a terminal form");
#endif
  // Also taken when createGtkWindowSystem returns null, so a display that is named but gives no
  // window system still leads to terminal forms.
  if (!windows) {
    auto terminalForms = std::make_unique<TerminalWindowSystem>();
    // The raw pointer is fetched before the move, which leaves terminalForms empty.
    forms = terminalForms.get();
    windows = std::move(terminalForms);
  }
  TerminalHost host(resourceDir, defaultsPath, windows.get());

  // The screen goes to the terminal itself, so that standard output keeps only the text.
  int screenFd = open("/dev/tty", O_WRONLY | O_CLOEXEC);
  // Without a controlling terminal the open fails, and the screen is drawn on standard output
  // after all.
  const int outputFd = screenFd >= 0 ? screenFd : STDOUT_FILENO;
  std::string error;
  {
    // This block makes the order of clean-up certain: the session goes first, then the terminal
    // leaves raw mode, and only after that is the descriptor closed and the final text printed.
    std::unique_ptr<RawTerminal> terminal = RawTerminal::enter(STDIN_FILENO, outputFd, &error);
    if (!terminal) {
      std::cerr << "numberinput: " << error << "\n";
      if (screenFd >= 0) close(screenFd);
      return kExitFailure;
    }
    InteractiveSession session(host, forms);
    session.run(STDIN_FILENO, outputFd, *terminal, idle);
  }
  if (screenFd >= 0) close(screenFd);
  std::cout << host.field().text() << std::endl;
  return 0;
}

int run(int argc, char** argv) {
  std::string error;
  auto options = parseCli(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) return usageError(error);
  if (options->help) {
    std::cout << helpText();
    return 0;
  }
  // Comes before the settings and the host, so that what they log already reaches the file.
  if (!options->logFile.empty() && !setLogFile(options->logFile)) {
    std::cerr << "numberinput: cannot open the log file " << options->logFile << "\n";
    return kExitFailure;
  }
  const std::string defaultsPath =
      options->defaults.empty() ? FileUserDefaults::defaultPath() : options->defaults;
  if (!options->settings.empty()) {
    // Any status but 0 ends the run. Settings alone are a complete command; together with keys
    // they are written first, and the script then runs on the same defaults path.
    if (int status = writeSettings(options->settings, defaultsPath)) return status;
    if (!options->keys) return 0;
  }
  const std::string resourceDir =
      options->resources.empty() ? defaultResourceDir() : options->resources;
  // Input that is piped or redirected is read as a script even when no keys were given.
  if (options->keys || !isatty(STDIN_FILENO))
    return runScripted(*options, resourceDir, defaultsPath);
  return runInteractive(resourceDir, defaultsPath);
}

}  // namespace
}  // namespace numberinput

int main(int argc, char** argv) {
  // An uncaught exception may end the process without unwinding the stack, which would skip the
  // terminal's destructor and leave the shell in raw mode.
  try {
    return numberinput::run(argc, argv);
  } catch (const std::exception& exception) {
    // The terminal was given back while the stack unwound.
    std::cerr << "numberinput: " << exception.what() << "\n";
    return 1;
  }
}
