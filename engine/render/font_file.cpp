// Font file lookup: cheap file probes first, fontconfig's matcher only when they all miss.
#include "engine/render/font_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace hw {

std::vector<std::string> fontCandidates(const Content& content, std::string_view file,
                                        std::string_view dataDirs) {
  std::vector<std::string> out{content.fullPath("assets/fonts/" + std::string(file))};
  if (dataDirs.empty()) dataDirs = "/usr/local/share:/usr/share";
  while (!dataDirs.empty()) {
    auto colon = dataDirs.find(':');
    std::string dir(dataDirs.substr(0, colon));
    // Without a further colon the rest of the list was the last folder, so the list is emptied to
    // end the loop.
    dataDirs = colon == std::string_view::npos ? std::string_view{} : dataDirs.substr(colon + 1);
    if (dir.empty()) continue;
    // "/usr/share/" and "/usr/share" then give the same path, with no doubled slash.
    if (dir.back() == '/') dir.pop_back();
    for (const char* sub : {"/fonts/truetype/dejavu/", "/fonts/TTF/"})
      out.push_back(dir + sub + std::string(file));
  }
  return out;
}

namespace {

// A regular file (or a link to one), asked without opening it: opening a FIFO would block,
// and SDL2_ttf would read a device without end.
bool opens(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

std::optional<std::string> askFontconfig(std::string_view file) {
#if defined(__ANDROID__) || defined(_WIN32)
  (void)file;
  return std::nullopt;
#else
  // "DejaVuSans-Bold.ttf" → pattern "DejaVu Sans:bold".
  std::string stem(file.substr(0, file.rfind('.')));
  bool bold = stem.ends_with("-Bold");
  std::string family = bold ? stem.substr(0, stem.size() - 5) : stem;
  if (family == "DejaVuSans") family = "DejaVu Sans";
  std::string command =
      "fc-match -f '%{file}' '" + family + (bold ? ":bold" : "") + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  char buf[1024];
  // The format prints no newline, so the bytes read are the path as it stands. A path over 1023
  // bytes is cut short and normally fails the open check below.
  std::size_t got = std::fread(buf, 1, sizeof buf - 1, pipe);
  pclose(pipe);
  std::string path(buf, got);
  // fc-match names its closest match when the family is missing: still better than no text.
  if (path.empty() || !opens(path)) return std::nullopt;
  return path;
#endif
}

}  // namespace

std::optional<std::string> findFontFile(const Content& content, std::string_view file) {
  // getenv gives null when the variable is unset; it is passed on as an empty list, which selects
  // the default folders.
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  for (const std::string& path : fontCandidates(content, file, dataDirs ? dataDirs : ""))
    if (opens(path)) return path;
  return askFontconfig(file);
}

}  // namespace hw
