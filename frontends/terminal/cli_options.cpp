/*
 * Turns the argument list into a CliOptions record and holds the text that explains those options
 * to the user. Parsing is one pass from left to right: each argument is split at its "=" if it is
 * a long option, matched by name, and its value, when it takes one, comes from the same argument
 * or the next. Nothing is acted on here; words, settings and paths are only stored for the caller.
 * The option names in the parser and in the help text are not tied together by code, so a change
 * to one needs the same change in the other.
 */
#include "frontends/terminal/cli_options.h"

#include "platform/translation.h"

namespace numberinput {

// Parsing starts at index 0, so the list must not hold the program name: it would be refused as an
// unknown option. The first bad argument ends the parse and the options gathered so far are
// dropped. A repeated --keys, --resources, --defaults or --log keeps the last value, while --set,
// --add-word and --remove-word collect theirs in the order given. Added and removed words go to
// separate lists, so their order relative to each other is not kept.
std::optional<CliOptions> parseCli(const std::vector<std::string>& arguments, std::string* error) {
  CliOptions options;
  // A null error pointer is allowed: the message is then dropped, and the empty result alone tells
  // of the failure.
  auto fail = [&](const std::string& message) -> std::optional<CliOptions> {
    if (error) *error = message;
    return std::nullopt;
  };
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> inlineValue;
    // Only the first "=" splits, so --set=autoRead=1 gives the name --set and the value
    // autoRead=1. The value is copied before resize() cuts it off the name. "--keys=" yields an
    // empty value that is present, which differs from no value at all. Arguments without the
    // leading "--" stay whole.
    if (size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
      inlineValue = name.substr(equals + 1);
      name.resize(equals);
    }
    // Call this at most once for an option, because taking the next argument moves i past it,
    // which keeps the loop from reading the value as an option. The next argument is taken
    // whatever it looks like: in "--keys --trace" the keys are the text "--trace" and tracing
    // stays off. With an inline value the next argument is left alone.
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 < arguments.size()) return arguments[++i];
      return std::nullopt;
    };
    if (name == "--help" || name == "-h") {
      options.help = true;
    } else if (name == "--trace") {
      // Refused rather than ignored, since --trace=0 would otherwise turn tracing on.
      if (inlineValue) return fail(std::string("--trace ") + tr("takes no value"));
      options.trace = true;
    } else if (name == "--list-words") {
      if (inlineValue) return fail("--list-words takes no value");
      options.listWords = true;
    } else if (name == "--add-word" || name == "--remove-word") {
      std::optional<std::string> given = value();
      // Both a missing and an empty word end here, so neither list ever receives an empty entry.
      if (!given || given->empty()) return fail(name + " needs a word");
      (name == "--add-word" ? options.addWords : options.removeWords).push_back(*given);
    } else if (name == "--keys" || name == "--set" || name == "--resources" ||
               name == "--defaults" || name == "--log") {
      std::optional<std::string> given = value();
      // Only a missing value fails at this point. An empty one is accepted for --keys and --set,
      // which are tested before the emptiness check in the chain below; --resources, --defaults
      // and --log come after it and refuse an empty value.
      if (!given) return fail(name + " " + tr("needs a value"));
      if (name == "--keys")
        options.keys = *given;
      else if (name == "--set")
        options.settings.push_back(*given);
      else if (given->empty())
        return fail(name + " " + tr("needs a non-empty value"));
      else if (name == "--resources")
        options.resources = *given;
      else if (name == "--defaults")
        options.defaults = *given;
      else
        options.logFile = *given;
    } else {
      // Plain words without a dash land here too, as there are no positional arguments. The
      // message quotes arguments[i] and not name, so "--foo=3" is shown whole; i still points at
      // it because value() was not called on this path.
      return fail(tr("unknown option") + std::string(" \"") + arguments[i] + "\"");
    }
  }
  return options;
}

std::string helpText() {
  // In the raw literal, quotes, backslashes and line breaks stand as written, but the first
  // closing parenthesis directly followed by a double quote ends it, so the text must not contain
  // that pair. It starts right after the opening parenthesis, hence no blank first line, and it
  // ends with its own newline.
  return tr(R"(Usage: numberinput [OPTIONS]

Types Chinese by stroke codes: digits 1-5 (1 横, 2 竖, 3 撇, 4 点, 5 折) build a code of up to six
digits, shown underlined; the candidates of the code show under it, nine at most to a page.

Interactive mode (the default when standard input is a terminal):
  Space        commit the first candidate of the page
  , then 1-9   commit the candidate with that number
  Return       commit the typed digits themselves
  Backspace    delete the last digit; with associations showing, close them (so does Esc)
  Delete, 1-9  with learning on: forget what was learned for the candidate with that number
  = and -      next and previous page
  . and /      words instead of characters, and back
  6            any one stroke (2612 finds what 2112 to 2512 find)
  F2           the input menu; its item opens the settings form
  F3           direct input (keys go to the text untouched) and back; the help line shows
               中 or A. On the desktop, Shift pressed and released alone does this.
  Ctrl-C, Ctrl-D
               quit; the text you typed is then printed on standard output
  With a display (DISPLAY or WAYLAND_DISPLAY set), the settings open in a GTK window.

Scripted mode (--keys, or keys read from standard input when it is not a terminal):
  The keys are played, then everything committed is printed followed by a newline.
  Keys the input method does not take are passed to the text, as a text field gets them:
  "ab" prints "ab", Return adds a newline, Backspace deletes the last character.
  Key script: every character is that key (a blank is Space); named keys are
    <Return> <Enter> <BS> <Backspace> <Space> <Esc> <Tab> <Up> <Down> <Left> <Right> <Del>,
    <Click:N> clicks entry N (1-9) of the shown page, <Menu> chooses the input menu's item,
    <lt> is the character "<", <Shift> is Shift pressed and released alone (direct input and
    back), <ShiftDown> and <ShiftUp> press and release it. Anything else in <...> is an
    error (exit status 2).
  Standard input is played as it arrives. A final newline (LF or CR LF) of standard input is
  not a key: write <Return> for Return. CR LF elsewhere is one Return; a NUL byte ends the run
  (exit status 2).
  <Menu> never waits for input here: it opens the settings form, prints its values on
  standard error ("settings window: switchSimplified=简体 ...") and closes it again.

Options:
  --keys KEYS        play the key script KEYS and print the committed text
  --trace            with a scripted run: print one JSON line per key instead,
                     {"key","consumed","marked","candidates" (the shown page),"page","pages",
                      "orientation","visible","committed"}, then {"text": the whole text}
  --set KEY=VALUE    write a setting to the user defaults, then exit (or go on with --keys);
                     may be given several times. Settings:
                       switchSimplified   简体, 繁體 or 香港繁體 (also simplified, traditional, hongkong)
                       switchHorizontal   竖排 or 横排 (also vertical, horizontal)
                       autoComplete       associations after a commit      1/0, true/false, on/off
                       autoChineseDigits  the code as Chinese numerals too 1/0, true/false, on/off
                       autoRead           read every commit aloud          1/0, true/false, on/off
                       chinesePunctuation punctuation keys type ，。？！ etc. 1/0, true/false, on/off
                       learning           chosen entries come first next time 1/0, true/false, on/off
                       strokeHints        the strokes left to type beside each candidate, and
                                          strokes for digits in the marked text 1/0, true/false, on/off
                       readCandidates     read each new list of candidates aloud 1/0, true/false, on/off
                       contextOrder       rank the candidates by the characters written just
                                          before 1/0, true/false, on/off
                       readingLookup      ` then a reading lists its characters, with strokes  off, pinyin, jyutping
                       syncFolder         a folder a file-sync service keeps (Syncthing...):
                                          your words and learned order on every machine;
                                          empty: off
  --add-word WORD    add a word of your own to $XDG_DATA_HOME/numberinput/words.txt, then exit
                     (or go on with --keys); its code comes from the word rule (three strokes
                     of each of two characters, two of each of three, 2-2-1-1 for four or
                     more), or give one: --add-word '赵贵翁 122534'. Type it in word mode (.)
  --remove-word WORD remove the word (every line of it) from the word list
  --list-words       print the word list: word, codes, and "# auto" for words made by use
  --defaults FILE    the user defaults file (default: $XDG_CONFIG_HOME/numberinput/defaults),
                     an INI file that may be edited by hand; comments are kept
  --resources DIR    the folder of the code tables QorUsb.db, Qor_CHT.dat, Qor_HK.dat
  --log FILE         append the diagnostic log to FILE (default: no log)
  -h, --help         this text

Without the code tables the input method still runs: every code offers only its own digits.

Exit status: 0 done, 1 a file could not be written or the terminal not used, 2 a bad option,
setting or key script.

Examples:
  numberinput                                  type interactively
  numberinput --keys '2512 '                   prints 中
  numberinput --keys '25,2'                    commits the second candidate of code 25
  numberinput --keys '2512=-.<Return>' --trace one JSON line per key
  numberinput --set autoChineseDigits=on --set switchHorizontal=horizontal
  echo '2512 ' | numberinput --defaults /tmp/try.ini
)");
}

}  // namespace numberinput
