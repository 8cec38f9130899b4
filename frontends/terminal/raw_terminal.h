// Raw mode for the interactive session, and the promise to give the terminal back as it was:
// on return, on exit and on an uncaught exception (the stop signals call restoreNow()).
#pragma once

#include <memory>
#include <string>

namespace numberinput {

class RawTerminal {
 public:
  // Switches inputFd's terminal to raw mode and outputFd to the alternate screen with the
  // cursor hidden. Null and a message in *error when inputFd is no terminal.
  static std::unique_ptr<RawTerminal> enter(int inputFd, int outputFd, std::string* error);
  ~RawTerminal();
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  // Rows and columns of the terminal (24 x 80 when it does not say).
  int rows() const;
  int columns() const;
  // True once after the terminal changed size.
  static bool takeResized();
  // Gives the terminal back now when raw mode is on; async-signal-safe.
  static void restoreNow();

 private:
  explicit RawTerminal(int outputFd) : outputFd_(outputFd) {}
  int outputFd_;
};

}  // namespace numberinput
