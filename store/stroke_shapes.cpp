/*
 * Draws a code's shapes straight into the caller's string, with no buffer in between.
 */
#include "store/stroke_shapes.h"

namespace numberinput::strokes {

void appendShapes(std::string& out, std::string_view code) {
  const size_t before = out.size();
  out.resize(before + shapesRoom(code));
  char* end = drawShapes(out.data() + before, code.data(), code.data() + code.size());
  // Cuts off the room that drawing left unused.
  out.resize(static_cast<size_t>(end - out.data()));
}

std::string shapes(std::string_view code) {
  std::string out;
  appendShapes(out, code);
  return out;
}

}  // namespace numberinput::strokes
