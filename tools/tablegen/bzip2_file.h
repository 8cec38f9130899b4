// Reading a whole bzip2-compressed file (the Unihan files ship compressed).
#pragma once

#include <string>

namespace numberinput::tablegen {

// The decompressed content; concatenated streams are read one after the
// other. Throws InputError when the file cannot be read or is not bzip2.
std::string readBzip2File(const std::string& path);

// The same for data already in memory; `name` is used in error messages.
std::string decompressBzip2(const std::string& compressed, const std::string& name);

}  // namespace numberinput::tablegen
