/*
 * Turns reading sources into lists of characters to offer under a typed syllable or the beginning
 * of one. The Unihan and Rime parsers each yield a map from character to readings, where a reading
 * is a syllable, a tone and a share that says how usual it is. Such maps can be completed from one
 * another with addMissingReadings and carried over to an edition's own forms with
 * blendFormReadings. At the end buildReadingLists combines the shares with the characters' weights
 * and sorts. Parsers signal an unreadable syllable by an empty one, which addReading drops.
 */
#include "tools/tablegen/readings.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_set>

#include "tools/tablegen/bzip2_file.h"
#include "tools/tablegen/input_error.h"
#include "tools/tablegen/utf8.h"

namespace numberinput::tablegen {

namespace {

// The vowels with tone marks, tones 1-4, and the marks combined with a letter.
struct Mark {
  // Matched as UTF-8 bytes against the text. A letter of 0 marks a combining mark, which changes
  // the tone alone; a tone of '0' marks a letter such as ü that says nothing about the tone.
  const char* text;
  char letter;
  char tone;
};
constexpr Mark kMarks[] = {
    {"ā", 'a', '1'},    {"á", 'a', '2'}, {"ǎ", 'a', '3'},    {"à", 'a', '4'},    {"ē", 'e', '1'},
    {"é", 'e', '2'},    {"ě", 'e', '3'}, {"è", 'e', '4'},    {"ī", 'i', '1'},    {"í", 'i', '2'},
    {"ǐ", 'i', '3'},    {"ì", 'i', '4'}, {"ō", 'o', '1'},    {"ó", 'o', '2'},    {"ǒ", 'o', '3'},
    {"ò", 'o', '4'},    {"ū", 'u', '1'}, {"ú", 'u', '2'},    {"ǔ", 'u', '3'},    {"ù", 'u', '4'},
    {"ǖ", 'v', '1'},    {"ǘ", 'v', '2'}, {"ǚ", 'v', '3'},    {"ǜ", 'v', '4'},    {"ü", 'v', '0'},
    {"ń", 'n', '2'},    {"ň", 'n', '3'}, {"ǹ", 'n', '4'},    {"ḿ", 'm', '2'},    {"ê", 'e', '0'},
    {"ế", 'e', '2'},    {"ề", 'e', '4'}, {"\u0304", 0, '1'}, {"\u0301", 0, '2'}, {"\u030C", 0, '3'},
    {"\u0300", 0, '4'},
};

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// Keeps each pair of syllable and tone once per list. A repeat leaves the larger share and does
// not add up: 0.6 and then 0.3 stay 0.6. Empty syllables are dropped, so callers can pass on a
// parser's result unchecked.
void addReading(std::vector<Reading>& readings, Reading reading) {
  if (reading.syllable.empty()) return;
  for (Reading& known : readings) {
    if (known.syllable == reading.syllable && known.tone == reading.tone) {
      known.share = std::max(known.share, reading.share);
      return;
    }
  }
  readings.push_back(std::move(reading));
}

// A jyutping syllable: letters, then its tone 1-6.
Reading jyutpingReading(const std::string& text) {
  Reading reading;
  // The shortest valid text is one letter and a tone. "zung1" becomes syllable "zung" with tone
  // '1'; each early return hands back an empty syllable.
  if (text.size() < 2) return reading;
  const char tone = text.back();
  if (tone < '1' || tone > '6') return reading;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] < 'a' || text[i] > 'z') return reading;
  }
  reading.syllable = text.substr(0, text.size() - 1);
  reading.tone = tone;
  return reading;
}

// "U+4E2D" -> 中; empty when it is not a code point.
std::string characterOf(std::string_view field) {
  if (field.size() < 3 || field.substr(0, 2) != "U+") return {};
  unsigned long cp = 0;
  const auto [end, ec] = std::from_chars(field.data() + 2, field.data() + field.size(), cp, 16);
  // The number must run to the end of the field, so trailing characters after the hexadecimal
  // digits make it invalid.
  if (ec != std::errc() || end != field.data() + field.size()) return {};
  return utf8::encode(static_cast<char32_t>(cp));
}

// A toned key is the syllable with its digit, as in "zhong1"; the toneless one is "zhong".
// buildReadingLists tells them apart by that last digit.
std::string keyOf(const Reading& reading, bool toned) {
  return toned ? reading.syllable + reading.tone : reading.syllable;
}

}  // namespace

// Starts from tone '5', which stays when no mark sets another. "zhōng" gives the letters z, h,
// then o with tone 1, then n, g: "zhong" with tone '1'. A character that is neither a to z nor in
// kMarks, a capital for instance, makes the whole reading empty.
Reading pinyinReading(const std::string& marked) {
  Reading reading;
  reading.tone = '5';
  std::string letters;
  // The index moves inside the body, since a mark takes up several bytes.
  for (size_t i = 0; i < marked.size();) {
    const char c = marked[i];
    if (c >= 'a' && c <= 'z') {
      letters.push_back(c);
      ++i;
      continue;
    }
    const Mark* found = nullptr;
    for (const Mark& mark : kMarks) {
      if (marked.compare(i, std::char_traits<char>::length(mark.text), mark.text) == 0) {
        found = &mark;
        break;
      }
    }
    if (!found) return {};
    if (found->letter) letters.push_back(found->letter);
    // A plain ü keeps the tone found so far, so "lü" becomes "lv" with tone '5', and a combining
    // mark after the ü can still set it.
    if (found->tone != '0') reading.tone = found->tone;
    i += std::char_traits<char>::length(found->text);
  }
  if (letters.empty()) return {};
  reading.syllable = std::move(letters);
  return reading;
}

// Gathers the three Mandarin fields in maps of their own and merges them once the input ends, so
// the result does not depend on the order in which a character's lines come. Lines without two
// tabs or without a valid code point are skipped.
UnihanReadings parseUnihanReadings(std::istream& in) {
  // kHanyuPinlu with its counts, kMandarin, kHanyuPinyin, kCantonese: one line each.
  std::map<std::string, std::vector<Reading>> pinlu, mandarin, hanyu;
  UnihanReadings out;
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) continue;
    const std::string character = characterOf(std::string_view(line).substr(0, tab1));
    if (character.empty()) continue;
    const std::string field = line.substr(tab1 + 1, tab2 - tab1 - 1);
    const std::string value = line.substr(tab2 + 1);
    if (field == "kHanyuPinlu") {
      // "zhōng(4875) zhòng(66)"
      std::vector<std::pair<Reading, double>> counted;
      double total = 0;
      for (const std::string& word : words(value)) {
        const size_t open = word.find('(');
        if (open == std::string::npos || word.back() != ')') continue;
        double count = 0;
        std::from_chars(word.data() + open + 1, word.data() + word.size() - 1, count);
        counted.emplace_back(pinyinReading(word.substr(0, open)), count);
        total += count;
      }
      for (auto& [reading, count] : counted) {
        // Counts become shares of their sum: 4875 and 66 give 4875 / 4941, about 0.987, and about
        // 0.013. If the counts sum to zero, each reading gets 1.
        reading.share = total > 0 ? count / total : 1;
        addReading(pinlu[character], reading);
      }
    } else if (field == "kMandarin") {
      // The customary reading, a second one where Taiwan's differs.
      double share = 1;
      for (const std::string& word : words(value)) {
        Reading reading = pinyinReading(word);
        reading.share = share;
        addReading(mandarin[character], reading);
        // The first word has share 1, those after it 0.5.
        share = 0.5;
      }
    } else if (field == "kHanyuPinyin") {
      // "10093.130:zhōng,zhòng 10094.010:zhòng"
      for (const std::string& word : words(value)) {
        const size_t colon = word.find(':');
        if (colon == std::string::npos) continue;
        std::istringstream list(word.substr(colon + 1));
        for (std::string one; std::getline(list, one, ',');) {
          Reading reading = pinyinReading(one);
          reading.share = kMinorShare;
          addReading(hanyu[character], reading);
        }
      }
    } else if (field == "kCantonese") {
      for (const std::string& word : words(value))
        addReading(out.jyutping[character], jyutpingReading(word));
    }
  }
  // The counted readings where there are counts, else the customary ones; the dictionary's
  // others after them.
  for (auto& [character, readings] : pinlu) out.pinyin[character] = readings;
  for (auto& [character, readings] : mandarin) {
    // A character without counts takes its customary readings with their shares of 1 and 0.5. One
    // with counts gets them at kMinorShare, and since addReading keeps the larger share, a reading
    // already counted higher is not lowered.
    auto [found, added] = out.pinyin.try_emplace(character, readings);
    if (!added) {
      for (Reading reading : readings) {
        reading.share = kMinorShare;
        addReading(found->second, reading);
      }
    }
  }
  for (auto& [character, readings] : hanyu) {
    auto [found, added] = out.pinyin.try_emplace(character);
    for (Reading reading : readings) {
      // A character the dictionary alone reads: its first reading is its main one.
      if (added && found->second.empty()) reading.share = 1;
      addReading(found->second, reading);
    }
  }
  return out;
}

UnihanReadings loadUnihanReadings(const std::string& unihanDir) {
  const std::string path = unihanDir + "/Unihan_Readings.txt.bz2";
  std::istringstream text(readBzip2File(path));
  UnihanReadings readings = parseUnihanReadings(text);
  if (readings.pinyin.empty()) throw InputError(path + ": no Mandarin readings");
  if (readings.jyutping.empty()) throw InputError(path + ": no Cantonese readings");
  return readings;
}

ReadingsOf parseRimeReadings(std::istream& in, const std::string& name, bool tones) {
  ReadingsOf out;
  std::string line;
  bool header = true;
  size_t rows = 0, malformed = 0;
  while (std::getline(in, line)) {
    if (header) {
      // The "..." line ends the header and is itself skipped; rows are read from the next line on.
      header = line != "...";
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    ++rows;
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    const auto points = fields.size() >= 2 ? splitCodePoints(fields[0]) : std::nullopt;
    if (!points || points->empty()) {
      ++malformed;
      continue;
    }
    // Only characters: a dictionary may hold words as well.
    if (points->size() != 1 || fields[1].find(' ') != std::string::npos) {
      // Takes back the count made above, so words do not weigh in the check for malformed rows at
      // the end.
      --rows;
      continue;
    }
    Reading reading;
    // With tones a reading must be letters and a digit from 1 to 6; without, letters a to z alone,
    // and the tone keeps its default.
    if (tones) {
      reading = jyutpingReading(fields[1]);
    } else if (std::all_of(fields[1].begin(), fields[1].end(),
                           [](char c) { return c >= 'a' && c <= 'z'; })) {
      reading.syllable = fields[1];
    }
    if (reading.syllable.empty()) {
      ++malformed;
      continue;
    }
    // "87%" gives 0.87. A third field without the percent sign is ignored and the share keeps its
    // default.
    if (fields.size() >= 3 && !fields[2].empty() && fields[2].back() == '%') {
      double percent = 0;
      std::from_chars(fields[2].data(), fields[2].data() + fields[2].size() - 1, percent);
      // A weight of 0% is still a reading, below every weighed one.
      reading.share = std::max(percent / 100, kMinorShare / 10);
    }
    addReading(out[fields[0]], reading);
  }
  // The flag is also still set for an empty input, which therefore fails here.
  if (header) throw InputError(name + ": the header never ends (no \"...\" line)");
  // Half malformed is still accepted: 5 bad rows of 10 pass, 6 of 10 throw.
  if (rows == 0 || malformed * 2 > rows) throw InputError(name + ": not a dictionary of readings");
  return out;
}

ReadingsOf loadRimeReadings(const std::string& path, bool tones) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError(path + ": cannot be read");
  return parseRimeReadings(in, path, tones);
}

// A character without readings in base takes the extra ones with their own shares. Otherwise their
// shares are capped, so with share 0.1 an extra reading of 0.8 comes in at 0.1.
void addMissingReadings(ReadingsOf& base, const ReadingsOf& extra, double share) {
  for (const auto& [character, readings] : extra) {
    auto& into = base[character];
    // Decided before the loop, because the first reading added would make the list look as if it
    // had been filled from the start.
    const bool none = into.empty();
    for (Reading reading : readings) {
      if (!none) reading.share = std::min(reading.share, share);
      addReading(into, reading);
    }
  }
}

// Gives a form the readings of the characters it stands for, weighted by their uses. With uses of
// 30 and 10 the parts are 0.75 and 0.25: a reading that both have at share 1 gets 1 again, one
// that just the second has gets 0.25.
void blendFormReadings(ReadingsOf& readings, const EditionForms& forms,
                       const std::map<std::string, int64_t>& uses) {
  // Each form with the characters it stands for, from the source's own readings.
  std::map<std::string, std::vector<std::string>> standsFor;
  for (const auto& [character, form] : forms) {
    if (form != character) standsFor[form].push_back(character);
  }
  std::vector<std::pair<std::string, std::vector<Reading>>> blended;
  for (auto& [form, characters] : standsFor) {
    // The form's own readings join in unless forms has an entry for the form itself.
    if (!forms.count(form)) characters.push_back(form);
    double total = 0;
    for (const std::string& character : characters) {
      const auto use = uses.find(character);
      // Characters without readings are left out of the total, as they have nothing to contribute
      // and would shrink the shares of the rest.
      if (readings.count(character) && use != uses.end()) total += static_cast<double>(use->second);
    }
    std::vector<Reading> list;
    for (const std::string& character : characters) {
      const auto own = readings.find(character);
      if (own == readings.end()) continue;
      const auto use = uses.find(character);
      const double part =
          total > 0 ? (use == uses.end() ? 0 : static_cast<double>(use->second) / total) : 0;
      for (Reading reading : own->second) {
        // Without known uses the shares stay unscaled, and equal readings are merged by the larger
        // share instead of the sum.
        if (total > 0) reading.share *= part;
        Reading* known = nullptr;
        for (Reading& k : list) {
          if (k.syllable == reading.syllable && k.tone == reading.tone) known = &k;
        }
        if (!known) {
          list.push_back(reading);
        } else {
          known->share =
              total > 0 ? known->share + reading.share : std::max(known->share, reading.share);
        }
      }
    }
    if (list.empty()) continue;
    // Still a reading, below every weighed one, where only unused characters had it.
    for (Reading& reading : list) reading.share = std::max(reading.share, kMinorShare / 10);
    blended.emplace_back(form, std::move(list));
  }
  // Stored after all forms are done: writing a result inside the loop would let a form computed
  // later read blended values in place of the source's own.
  for (auto& [form, list] : blended) readings[form] = std::move(list);
}

// Works in two passes: first a list for each whole syllable, toned and toneless, then an extension
// of the toneless beginnings with characters of longer syllables, at most prefixExtras new ones
// each. Characters missing from facts are left out.
ReadingLists buildReadingLists(const ReadingsOf& readings,
                               const std::map<std::string, CharacterFacts>& facts,
                               size_t prefixExtras) {
  struct Scored {
    double score;
    int64_t weight;
    const std::string* character;
  };
  // Every key's characters with their scores; toneless keys take a character's best share
  // among its tones.
  std::map<std::string, std::map<const std::string*, Scored>> whole;
  for (const auto& [character, list] : readings) {
    const auto fact = facts.find(character);
    if (fact == facts.end()) continue;
    std::map<std::string, double> toneless;
    for (const Reading& reading : list) {
      const auto weight = static_cast<double>(fact->second.weight);
      // Weight 0 (the characters without use in the vocabulary) still ranks by share.
      const double score = (weight + 1) * reading.share;
      if (reading.tone != '0') {
        // The pointer to the key inside facts identifies the character; map keys keep their
        // address, so it stays valid while the lists are built.
        whole[keyOf(reading, true)][&fact->first] = {score, fact->second.weight, &fact->first};
      }
      double& best = toneless[reading.syllable];
      // Shares of the same syllable are added across its tones: 0.6 under one tone and 0.3 under
      // another count as 0.9 for the toneless key.
      best += reading.share;
    }
    for (const auto& [syllable, share] : toneless) {
      const double score = (static_cast<double>(fact->second.weight) + 1) * share;
      whole[syllable][&fact->first] = {score, fact->second.weight, &fact->first};
    }
  }
  auto ordered = [](const std::map<const std::string*, Scored>& scored) {
    std::vector<Scored> list;
    list.reserve(scored.size());
    for (const auto& [character, entry] : scored) list.push_back(entry);
    // The maps are ordered by address, which can differ between runs. Comparing the characters'
    // bytes as the last step settles ties, so the same input gives the same lists.
    std::sort(list.begin(), list.end(), [](const Scored& a, const Scored& b) {
      if (a.score != b.score) return a.score > b.score;
      if (a.weight != b.weight) return a.weight > b.weight;
      return *a.character < *b.character;
    });
    return list;
  };
  ReadingLists lists;
  std::map<std::string, std::vector<Scored>> sortedWhole;
  for (const auto& [key, scored] : whole) {
    sortedWhole[key] = ordered(scored);
    auto& out = lists[key];
    for (const Scored& entry : sortedWhole[key]) out.push_back(*entry.character);
  }
  // Keys that begin longer syllables: the whole syllable's own characters first (when the key
  // is one), then the heaviest of the longer ones.
  std::map<std::string, std::map<const std::string*, Scored>> longer;
  for (const auto& [key, list] : sortedWhole) {
    // Toned keys end in a digit and are passed over; otherwise "zhong1" would count as a longer
    // syllable of "zhong".
    if (!key.empty() && key.back() >= '0' && key.back() <= '9') continue;
    // Stops short of the full key: "zhong" feeds "z", "zh", "zho" and "zhon", but not itself.
    for (size_t length = 1; length < key.size(); ++length) {
      auto& into = longer[key.substr(0, length)];
      for (const Scored& entry : list) {
        auto [found, added] = into.try_emplace(entry.character, entry);
        // A character that several longer syllables share is kept once, with its best score.
        if (!added && entry.score > found->second.score) found->second = entry;
      }
    }
  }
  for (const auto& [prefix, scored] : longer) {
    // Creates the list when the beginning is no syllable itself, as with "zh"; otherwise the
    // syllable's own characters stay in front.
    auto& out = lists[prefix];
    // Copies: the views of a growing vector would not outlive its growth.
    std::unordered_set<std::string> listed(out.begin(), out.end());
    size_t added = 0;
    for (const Scored& entry : ordered(scored)) {
      if (added >= prefixExtras) break;
      // Characters already listed are skipped without counting towards prefixExtras, so the limit
      // is spent on new ones.
      if (!listed.insert(*entry.character).second) continue;
      out.push_back(*entry.character);
      ++added;
    }
  }
  return lists;
}

}  // namespace numberinput::tablegen
