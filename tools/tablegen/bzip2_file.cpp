/*
 * Expands bzip2 data entirely in memory. The path variant reads the file's bytes and hands them to
 * the in-memory variant, with the path as the prefix of its error messages. There each pass of the
 * outer loop decodes one stream with a fresh decoder, and the next pass starts at the first byte
 * left unread. A failure throws InputError, so partial output is not returned.
 */
#include "tools/tablegen/bzip2_file.h"

#include <bzlib.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "tools/tablegen/input_error.h"

namespace numberinput::tablegen {

std::string decompressBzip2(const std::string& compressed, const std::string& name) {
  // Without this test the loop would not run and empty input would pass as empty content.
  if (compressed.empty()) throw InputError(name + ": empty file");
  std::string out;
  std::vector<char> buffer(1 << 16);
  bz_stream stream{};
  size_t offset = 0;
  while (offset < compressed.size()) {
    stream = bz_stream{};
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) {
      throw InputError(name + ": cannot start bzip2 decompression");
    }
    // bzlib's interface is not const-correct; it never writes through next_in.
    stream.next_in = const_cast<char*>(compressed.data() + offset);
    stream.avail_in = static_cast<unsigned>(compressed.size() - offset);
    int rc = BZ_OK;
    while (rc == BZ_OK) {
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<unsigned>(buffer.size());
      rc = BZ2_bzDecompress(&stream);
      out.append(buffer.data(), buffer.size() - stream.avail_out);
      // BZ_OK with no input left and room still in the buffer means the decoder waits for bytes
      // that will not come, and the loop would spin forever. A full buffer proves nothing, since
      // more output may be pending.
      if (rc == BZ_OK && stream.avail_in == 0 && stream.avail_out != 0) rc = BZ_UNEXPECTED_EOF;
    }
    // avail_in counts to the end of all the input: of 100 bytes, 30 unread put the next stream at
    // offset 70.
    offset = compressed.size() - stream.avail_in;
    // Comes before the throw so that the decoder's memory is released on bad data too.
    BZ2_bzDecompressEnd(&stream);
    if (rc != BZ_STREAM_END) {
      throw InputError(
          name + (rc == BZ_UNEXPECTED_EOF ? ": truncated bzip2 data" : ": not valid bzip2 data"));
    }
  }
  return out;
}

std::string readBzip2File(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError(path + ": cannot open");
  std::string compressed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw InputError(path + ": read error");
  return decompressBzip2(compressed, path);
}

}  // namespace numberinput::tablegen
