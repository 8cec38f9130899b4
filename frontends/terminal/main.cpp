// numberinput: the terminal host. Opens the code tables, creates the server and one controller
// for the terminal's text, then runs interactively or plays a key script.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>

#include "frontends/common/key_script.h"
#include "frontends/common/window_module.h"
#include "frontends/terminal/cli_options.h"
#include "frontends/terminal/interactive_session.h"
#include "frontends/terminal/raw_terminal.h"
#include "frontends/terminal/scripted_run.h"
#include "frontends/terminal/setting_assignment.h"
#include "frontends/terminal/stop_signals.h"
#include "frontends/terminal/terminal_form.h"
#include "frontends/terminal/terminal_host.h"
#include "frontends/terminal/terminal_screen.h"
#include "frontends/terminal/word_commands.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/translation.h"
#include "settings/file_user_defaults.h"
#include "store/learning/learned_store.h"
#include "store/sync/sync_service.h"
#include "store/user_words/user_words.h"

namespace numberinput {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int usageError(const std::string& message) {
  std::cerr << "numberinput: " << message << "\n" << tr("Try 'numberinput --help'.") << "\n";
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
  if (!defaults.synchronize()) {
    std::cerr << "numberinput: " << tr("cannot write the settings to") << " " << defaultsPath
              << "\n";
    return kExitFailure;
  }
  return 0;
}

bool displayPresent() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

enum class InputEnd { kEnd, kBadScript, kOutputGone };

// Plays standard input as it arrives: keys take effect as they are typed into a pipe, and the
// script is never held whole (it may be endless). kBadScript and *error on a malformed script,
// after the keys before the fault were played; kOutputGone once standard output cannot be
// written (its reader went away, whether or not SIGPIPE ends us).
InputEnd playStandardInput(ScriptedRun& run, std::string* error) {
  KeyScriptReader reader;
  std::vector<ScriptStep> steps;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = std::string("cannot read standard input: ") + std::strerror(errno);
      return InputEnd::kBadScript;
    }
    if (n == 0) break;
    steps.clear();
    bool good = reader.feed(std::string_view(buffer, static_cast<size_t>(n)), steps, error);
    for (const ScriptStep& step : steps) run.play(step);
    if (!good) return InputEnd::kBadScript;
    // Whoever reads the trace sees these keys before the next ones are written.
    std::cout.flush();
    if (!std::cout.good()) return InputEnd::kOutputGone;
  }
  steps.clear();
  bool good = reader.finish(steps, error);
  for (const ScriptStep& step : steps) run.play(step);
  return good ? InputEnd::kEnd : InputEnd::kBadScript;
}

int runScripted(const CliOptions& options, const std::string& resourceDir,
                const std::string& defaultsPath) {
  std::optional<std::vector<ScriptStep>> steps;
  if (options.keys) {
    // A script on the command line is checked whole before anything runs.
    if (!text::isValidUtf8(*options.keys)) return usageError("the key script is not valid UTF-8");
    std::string error;
    steps = parseKeyScript(*options.keys, &error);
    if (!steps) return usageError("bad key script: " + error);
  }

  // A scripted run never opens a window: its output must not depend on a display.
  TerminalWindowSystem forms;
  TerminalHost host(resourceDir, defaultsPath, &forms);
  if (!host.tablesWarning().empty())
    std::cerr << "numberinput: " << tr("warning:") << " " << host.tablesWarning() << "\n";
  // A script's keys come at once, sooner than any person's: its output must not depend on
  // whether the word list was read yet, so the run starts once it is (the list's own reading,
  // begun at activation; no key waits on it in any host).
  host.server().services().words.waitIdle();
  // So is the learned order, with learning on (the store's opening, begun at activation; the
  // wait is bounded, and a file that cannot be opened now leaves the tables' order).
  if (host.controller().learningOn()) host.server().services().learned.waitOpen();
  ScriptedRun run(host, options.trace, &forms, std::cout, std::cerr, isatty(STDOUT_FILENO) != 0);
  std::string error;
  InputEnd end = InputEnd::kEnd;
  if (steps) {
    for (const ScriptStep& step : *steps) run.play(step);
  } else {
    end = playStandardInput(run, &error);
  }
  if (end != InputEnd::kEnd) {
    if (end == InputEnd::kOutputGone) {
      std::cerr << "numberinput: cannot write to standard output; stopped\n";
      return kExitFailure;
    }
    // What was committed before the fault is the user's: printed, then the fault.
    run.finish(false);
    return usageError("bad key script: " + error);
  }
  run.finish();
  if (!std::cout.good()) {
    std::cerr << "numberinput: cannot write to standard output\n";
    return kExitFailure;
  }
  return 0;
}

// The GTK window system through its module, loaded only now that a window may be shown; null
// (the reason logged, or warned of when the module is missing or broken) when it cannot be had.
std::unique_ptr<WindowSystem> openGtkWindows(const std::string& resourceDir,
                                             std::function<void()>* idle) {
  const std::string path = gtkWindowModulePath();
  if (path.empty()) {
    NI_LOG("built without GTK: the settings open as a terminal form");
    return nullptr;
  }
  std::string error;
  std::shared_ptr<WindowModule> module = WindowModule::open(path, &error);
  if (!module) {
    NI_WARN("cannot load the settings window (%s): the settings open as a terminal form",
            error.c_str());
    return nullptr;
  }
  NI_LOG("loaded the window module %s", path.c_str());
  std::unique_ptr<WindowSystem> windows = module->createWindowSystem(resourceDir);
  if (windows) *idle = [module] { module->iterateEvents(); };
  return windows;
}

int runInteractive(const std::string& resourceDir, const std::string& defaultsPath) {
  // From here on a signal from outside ends the session as Ctrl-D does.
  stop_signals::install();
  // Warnings would be lost on the session's screen as standard error: they are shown on top of
  // it while it runs and printed on standard error once the terminal is given back.
  // Any thread may warn (the learned store's, the word list's): both are guarded.
  std::mutex warningsMutex;
  std::vector<std::string> warnings;
  InteractiveSession* live = nullptr;
  setWarningSink([&](std::string_view line) {
    std::lock_guard lock(warningsMutex);
    warnings.emplace_back(line);
    if (live) live->addWarning(std::string(line));
  });
  auto printWarnings = [&] {
    setWarningSink(nullptr);
    for (const std::string& line : warnings)
      std::cerr << "numberinput: " << tr("warning:") << " " << line << "\n";
  };
  std::unique_ptr<WindowSystem> windows;
  TerminalWindowSystem* forms = nullptr;
  std::function<void()> idle;
  if (displayPresent()) windows = openGtkWindows(resourceDir, &idle);
  if (!windows) {
    auto terminalForms = std::make_unique<TerminalWindowSystem>();
    forms = terminalForms.get();
    windows = std::move(terminalForms);
  }
  TerminalHost host(resourceDir, defaultsPath, windows.get());

  // The screen goes to the terminal itself, so that standard output keeps only the text.
  int screenFd = open("/dev/tty", O_WRONLY | O_CLOEXEC);
  const int outputFd = screenFd >= 0 ? screenFd : STDOUT_FILENO;
  std::string error;
  {
    std::unique_ptr<RawTerminal> terminal = RawTerminal::enter(STDIN_FILENO, outputFd, &error);
    if (!terminal) {
      printWarnings();
      std::cerr << "numberinput: " << error << "\n";
      if (screenFd >= 0) close(screenFd);
      return kExitFailure;
    }
    InteractiveSession session(host, forms);
    {
      std::lock_guard lock(warningsMutex);
      for (const std::string& line : warnings) session.addWarning(line);
      live = &session;
    }
    session.run(STDIN_FILENO, outputFd, *terminal, idle, stop_signals::fd());
    std::lock_guard lock(warningsMutex);
    live = nullptr;
  }
  if (screenFd >= 0) close(screenFd);
  printWarnings();
  if (!host.tablesWarning().empty())
    std::cerr << "numberinput: " << tr("warning:") << " " << host.tablesWarning() << "\n";
  // Text from a table must not drive the terminal it is printed on; into a pipe or a file it
  // goes as it is.
  const std::string& text = host.field().text();
  std::cout << (isatty(STDOUT_FILENO) ? drawable(text, true) : text) << std::endl;
  return 0;
}

int run(int argc, char** argv) {
  // Messages and --help in the reader's language; nothing else follows the locale.
  std::setlocale(LC_MESSAGES, "");
  bindTranslations(defaultLocaleDir());
  std::string error;
  auto options = parseCli(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) return usageError(error);
  if (options->help) {
    std::cout << helpText();
    return 0;
  }
  LogSink logFile = options->logFile.empty() ? nullptr : logFileSink(options->logFile);
  if (!options->logFile.empty() && !logFile) {
    int reason = errno;
    struct stat status {};
    bool fifo = stat(options->logFile.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
    std::cerr << "numberinput: " << tr("cannot open the log file") << " " << options->logFile
              << " ("
              << (fifo && reason == ENXIO ? "a FIFO that no process reads" : std::strerror(reason))
              << ")\n";
    return kExitFailure;
  }
  setLogSink(std::move(logFile));
  const std::string defaultsPath =
      options->defaults.empty() ? FileUserDefaults::defaultPath() : options->defaults;
  if (!options->settings.empty()) {
    if (int status = writeSettings(options->settings, defaultsPath)) return status;
    if (!options->keys) return 0;
  }
  const std::string resourceDir =
      options->resources.empty() ? defaultResourceDir() : options->resources;
  if (!options->addWords.empty() || !options->removeWords.empty() || options->listWords) {
    // A word of the user's own goes to the sync folder at once, after what the list held
    // before was synced, so that the edit is stamped as the newest change (a folder that hangs
    // holds the command at most SyncService::kExitWait each time).
    const bool edits = !options->addWords.empty() || !options->removeWords.empty();
    const std::string folder =
        edits ? sync::syncFolderSetting(FileUserDefaults(defaultsPath)) : std::string();
    if (!folder.empty()) sync::SyncService(sync::defaultPaths(folder), nullptr);
    if (int status = runWordCommands(options->addWords, options->removeWords, options->listWords,
                                     resourceDir, UserWords::defaultPath(), std::cout, std::cerr))
      return status;
    if (!folder.empty()) sync::SyncService(sync::defaultPaths(folder), nullptr);
    if (!options->keys) return 0;
  }
  if (options->keys || !isatty(STDIN_FILENO))
    return runScripted(*options, resourceDir, defaultsPath);
  return runInteractive(resourceDir, defaultsPath);
}

}  // namespace
}  // namespace numberinput

int main(int argc, char** argv) {
  try {
    int status = numberinput::run(argc, argv);
    // Everything is written and closed by now: what sent the signal sees it as our end.
    numberinput::stop_signals::endProcessIfAsked();
    return status;
  } catch (const std::exception& exception) {
    // The terminal was given back while the stack unwound.
    std::cerr << "numberinput: " << exception.what() << "\n";
    return 1;
  }
}
