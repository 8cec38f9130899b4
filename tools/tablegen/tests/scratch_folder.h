// A fresh folder for each test's input files, removed after it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace numberinput::tablegen {

// The temporary stream closes at the end of the statement, so the bytes are written out before the
// caller goes on; binary mode keeps newlines as given.
inline void writeFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

class InScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tablegen-XXXXXX").string();
    // mkdtemp fills in the X's in place, so dir_ is set only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
};

}  // namespace numberinput::tablegen
