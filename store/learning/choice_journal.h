// The choices of one process that are not in the learned file yet.
//
// A small file beside the learned file, <learned file>.choices.<pid>.<n>, mode 0600, mapped
// into memory: recording a choice is a copy into the mapping, no system call and no wait. The
// mapped pages are the kernel's page cache, so a choice recorded survives the end of the
// process at any moment after (a crash of the host); the file's blocks are reserved when it
// is made, so that writing into the mapping cannot fail later on a full disk.
//
// Records are appended one after another; a record is whole once its size is stored, which is
// stored last, and a checksum covers the rest. The header says how far the records are already
// in the learned file, and the journal's generation, which moves each time it starts again from
// the beginning; the learned file itself records the same mark in the transaction that folds the
// records in (see learned_file.h), and the further of the two counts. The process holds an
// exclusive flock() on its journal while it lives: a journal nobody holds belongs to a process that
// ended without folding it in, and the next store to open folds it in and removes it.
//
// Not thread-safe: the learned store calls it under its own lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace numberinput {

class ChoiceJournal {
 public:
  struct Choice {
    std::string key;
    std::string text;
    int64_t last = 0;
    // Not a choice: what was learned for text in the list key up to last is forgotten.
    bool forget = false;
  };
  static constexpr size_t kCapacity = 256 * 1024;
  // Where the disk has no room for kCapacity: a quarter as much, down to this.
  static constexpr size_t kSmallestCapacity = 4 * 1024;
  static constexpr size_t kHeaderSize = 64;

  ChoiceJournal() = default;
  ~ChoiceJournal();
  ChoiceJournal(const ChoiceJournal&) = delete;
  ChoiceJournal& operator=(const ChoiceJournal&) = delete;

  // Makes this process's journal beside learnedFile; false (logged) when it cannot.
  bool create(const std::string& learnedFile);
  bool isOpen() const { return base_ != nullptr; }
  const std::string& path() const { return path_; }
  // The file's name in its folder: how the learned file knows it.
  std::string name() const;
  uint32_t generation() const;
  // The offset up to which the records are in the learned file.
  size_t folded() const;
  // False when the journal is full (the learned file has not taken its records for long).
  bool append(const std::string& key, const std::string& text, int64_t last, bool forget = false);
  // The offset after the last record; what append() returned true for lies before it.
  size_t end() const { return end_; }
  // The bytes it holds, records and header (kCapacity unless the disk was nearly full).
  size_t capacity() const { return capacity_; }
  // The records before offset are in the learned file. When all are, and they fill a good part
  // of the journal, it starts again from the beginning.
  void setFolded(size_t offset);
  // Unmaps and removes the file; only once every record is in the learned file.
  void remove();

  // A journal a process left behind, as folded in by the next store.
  struct Orphan {
    std::string name;
    uint32_t generation = 0;
    size_t end = 0;  // the offset after its last whole record
    std::vector<Choice> choices;
  };
  // How far the learned file says it holds a journal's records of that generation (0: none).
  using FoldedInFile = std::function<size_t(const std::string& name, uint32_t generation)>;
  // For each journal beside learnedFile that no live process holds: its records not yet in the
  // learned file (by its own mark and by foldedInFile, the further) are given to fold, and when
  // fold returns true (or there were none) the journal is removed and forget is told its name.
  // A journal that is not one (a bad header) is moved aside, logged.
  static void foldOrphans(const std::string& learnedFile, const FoldedInFile& foldedInFile,
                          const std::function<bool(const Orphan&)>& fold,
                          const std::function<void(const std::string& name)>& forget);
  // The records of a journal's bytes after its folded mark (or after from, if further); a torn
  // or damaged tail ends them (logged). False when the bytes are no journal.
  static bool read(const std::string& bytes, std::vector<Choice>& choices, size_t* endOffset,
                   size_t from = 0);
  static uint32_t generationOf(const std::string& bytes);

 private:
  std::string path_;
  int fd_ = -1;
  unsigned char* base_ = nullptr;
  size_t end_ = kHeaderSize;
  size_t capacity_ = kCapacity;
};

}  // namespace numberinput
