// The input-script parser: one line at a time, tokens first, then a small grammar per step.
#include "app/script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "engine/scene/data_node.h"

namespace hw {
namespace {

// One piece of a script line. Grammar words count only when both flags are false, so quoting a
// word turns it into plain data: "within" in quotes can be a log text or a name without starting a
// clause.
struct Token {
  std::string text;
  bool quoted = false;  // "…": a single token even with spaces
  bool point = false;   // (x, y)
};

// A bad line: the message goes into the report with the file and line.
struct LineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Splits a line into tokens, dropping a # comment outside quotes. `source` gets the text
// before the comment.
std::vector<Token> tokenize(std::string_view line, std::string& source) {
  // Three token shapes are told apart by their first character. A quote or a point ends at its
  // closing mark, so in (1, 2) the space does not split the token. Any other token runs to the
  // next space or #, and so is at least one character long, which parseTime relies on when it
  // reads the first character.
  std::vector<Token> out;
  std::size_t i = 0, end = line.size();
  // The carriage return counts as a space because parse cuts lines at the newline alone; a file
  // with CRLF endings would otherwise leave it stuck to the last word.
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (i < end) {
    char c = line[i];
    if (space(c)) {
      ++i;
      continue;
    }
    if (c == '#') {
      // Moving the end stops the loop and also cuts the comment from the source text below. The
      // loops for quotes and points do not look for #, so there it is ordinary text.
      end = i;
      break;
    }
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      while (i < end && line[i] != '"') {
        if (line[i] == '\\' && i + 1 < end) ++i;
        t.text += line[i++];
      }
      if (i >= end) throw LineError("unterminated quote");
      ++i;
    } else if (c == '(') {
      t.point = true;
      ++i;
      while (i < end && line[i] != ')') t.text += line[i++];
      if (i >= end) throw LineError("a point needs a closing ')': (x, y)");
      ++i;
    } else {
      while (i < end && !space(line[i]) && line[i] != '#') {
        if (line[i] == '"') throw LineError("a quote inside a word; quote the whole word");
        t.text += line[i++];
      }
    }
    out.push_back(std::move(t));
  }
  std::string_view kept = line.substr(0, end);
  while (!kept.empty() && space(kept.back())) kept.remove_suffix(1);
  while (!kept.empty() && space(kept.front())) kept.remove_prefix(1);
  source = std::string(kept);
  return out;
}

// Gives nothing, not 0, for text that is no number, so that callers can tell a typing error from a
// real zero.
std::optional<double> toNumber(std::string_view s) {
  double v = 0;
  if (!parseNumber(s, v)) return std::nullopt;
  return v;
}

std::optional<int> toInt(std::string_view s) {
  int v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up: 12 passes, while 12a stops early and is refused. A value too
  // large for int is refused through the error code, and from_chars takes no leading plus sign.
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// Walks the tokens of one line.
class Line {
 public:
  explicit Line(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  bool done() const { return at_ >= tokens_.size(); }
  // Null at the end of the line, so callers test it or done() before reading. The pointer stays
  // good for the life of the Line, since the token list does not change after construction.
  const Token* peek() const { return done() ? nullptr : &tokens_[at_]; }
  bool peekWord(std::string_view w) const {
    return peek() && !peek()->quoted && !peek()->point && peek()->text == w;
  }
  // Takes one token or throws; `what` completes the message, as in "missing a step". The parsers
  // below also call it to step over a word they have just recognised with peekWord.
  Token next(std::string_view what) {
    if (done()) throw LineError("missing " + std::string(what));
    return tokens_[at_++];
  }
  void expectWord(std::string_view w) {
    if (!peekWord(w)) throw LineError("expected '" + std::string(w) + "'");
    ++at_;
  }
  std::string word(std::string_view what) {
    Token t = next(what);
    if (t.point) throw LineError("expected " + std::string(what) + ", not a point");
    return t.text;
  }
  double seconds(std::string_view what) {
    std::string w = word(what);
    auto v = toNumber(w);
    if (!v || *v < 0 || *v > kMaxScriptSeconds)
      throw LineError(std::string(what) + " must be seconds (0 to 1e7): '" + w + "'");
    return *v;
  }
  int integer(std::string_view what) {
    std::string w = word(what);
    auto v = toInt(w);
    if (!v) throw LineError(std::string(what) + " must be a whole number: '" + w + "'");
    return *v;
  }
  Vec2 point() {
    Token t = next("a point (x, y)");
    if (!t.point) throw LineError("expected a point (x, y), not '" + t.text + "'");
    return toPoint(t);
  }
  // The order of the tests decides the meaning: a point first, then the ad's close box, then a
  // button, and whatever is left is an object path. Quoting "ad:close" therefore makes it an
  // object path, while the button prefix is recognised in quotes too, which lets a button's
  // argument contain spaces.
  ScriptAddress address() {
    Token t = next("an address: (x, y), an object path, button:Type.Method or ad:close");
    ScriptAddress a;
    if (t.point) {
      a.kind = ScriptAddress::Kind::Point;
      a.point = toPoint(t);
      return a;
    }
    if (!t.quoted && (t.text == "ad:close" || t.text == "ad:close?")) {
      a.kind = ScriptAddress::Kind::AdClose;
      a.ifShown = t.text.back() == '?';
      return a;
    }
    constexpr std::string_view kButton = "button:";
    if (t.text.rfind(kButton, 0) == 0) {
      a.kind = ScriptAddress::Kind::Button;
      a.text = t.text.substr(kButton.size());
      // Something must stand before the dot: button:Shop.Buy is kept as Shop.Buy, while
      // button:Shop and button:.Buy are refused. The search for a dot comes first, so front() is
      // not reached with empty text.
      if (a.text.find('.') == std::string::npos || a.text.front() == '.')
        throw LineError(
            "a button is addressed by its call: button:Type.Method or "
            "button:Type.Method(arg)");
      return a;
    }
    if (t.text.empty()) throw LineError("an empty object path");
    a.kind = ScriptAddress::Kind::Object;
    a.text = t.text;
    return a;
  }

 private:
  // Works on the text between the parentheses: (10, -20) arrives as "10, -20", is cut at the first
  // comma and trimmed to 10 and -20. Without a comma both numbers stay empty and the check below
  // reports it.
  static Vec2 toPoint(const Token& t) {
    auto comma = t.text.find(',');
    auto trim = [](std::string s) {
      while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(s.begin());
      while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
      return s;
    };
    std::optional<double> x, y;
    if (comma != std::string::npos) {
      x = toNumber(trim(t.text.substr(0, comma)));
      y = toNumber(trim(t.text.substr(comma + 1)));
    }
    constexpr double kFar = 1e6;  // far beyond any screen, and still exact as a float
    if (!x || !y || std::abs(*x) > kFar || std::abs(*y) > kFar)
      throw LineError("a point is (x, y) in reference units: '(" + t.text + ")'");
    return {static_cast<float>(*x), static_cast<float>(*y)};
  }

  std::vector<Token> tokens_;
  std::size_t at_ = 0;
};

// For error messages only: %g keeps six significant digits, so 2.5 prints as 2.5 but 1234567 as
// 1.23457e+06.
std::string seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

// Tells a line that starts with its step from one that starts with a time. The list has to match
// the words parseStep handles: a step missing here would still work after a time, but at the start
// of a line parseTime would refuse it as unknown.
bool isStepWord(const Token& t) {
  static const char* const words[] = {"tap",     "press",      "move", "release", "drag", "key",
                                      "network", "screenshot", "mark", "expect",  "quit"};
  if (t.quoted || t.point) return false;
  for (const char* w : words)
    if (t.text == w) return true;
  return false;
}

ScriptTime parseTime(const Token& t) {
  if (t.quoted || t.point) throw LineError("a line starts with a time or a step");
  char first = t.text.front();
  // Only chooses the message: jump is reported as an unknown step, while 2x goes on to the number
  // check and gets the hint about how times are written.
  bool numeric = (first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.';
  if (!numeric) throw LineError("unknown step '" + t.text + "'");
  ScriptTime time;
  std::string_view s = t.text;
  // +0.5 becomes Relative with 0.5 seconds, and 2.5 becomes Absolute with 2.5.
  if (!s.empty() && s.front() == '+') {
    time.kind = ScriptTime::Kind::Relative;
    s.remove_prefix(1);
  } else {
    time.kind = ScriptTime::Kind::Absolute;
  }
  auto v = toNumber(s);
  // One sign at most: after the plus is removed, a second sign as in ++1 or +-1 is refused.
  // Looking at the character also catches -0, which the comparison with zero lets through. The
  // test for empty text covers a lone + and must come before front().
  if (!v || *v < 0 || s.empty() || s.front() == '-' || s.front() == '+')
    throw LineError("unknown step '" + t.text + "' (a time is seconds like 2.5 or +0.5)");
  if (*v > kMaxScriptSeconds) throw LineError("a time is at most 1e7 seconds: '" + t.text + "'");
  time.seconds = *v;
  return time;
}

// The log line of a log check, then its clauses in any order: count N, since MARK, for S
// (no log only), within S.
void parseLogCheck(Line& line, ScriptExpectation& e) {
  // "no error" may stand alone: any error line.
  const bool anyError = e.errorsOnly && e.kind == ScriptExpectation::Kind::NoLog &&
                        (line.done() || !line.peek()->quoted);
  // A bare "no error" is known by what follows: the end of the line or something unquoted, as in:
  // expect no error for 5. The text then becomes * and the loop below reads the clause.
  if (anyError) {
    e.text = "*";
  } else {
    Token t = line.next(e.errorsOnly ? "the error line, in quotes" : "the log line, in quotes");
    if (!t.quoted)
      throw LineError(e.errorsOnly ? "the error line goes in quotes: expect error \"text\""
                                   : "the log line goes in quotes: expect log \"text\"");
    e.text = t.text;
  }
  const bool never = e.kind == ScriptExpectation::Kind::NoLog;
  // Each clause is accepted once and only where it makes sense. A repeated clause, or one of the
  // wrong kind such as count after "no log", matches no branch and ends in the error, which lists
  // the clauses this check takes. The loop uses up the line, so no token is left for parseStep to
  // complain about.
  while (!line.done()) {
    if (line.peekWord("count") && !never && !e.count) {
      line.next("count");
      int n = line.integer("the count after 'count'");
      if (n < 0) throw LineError("a count is 0 or more");
      e.count = n;
    } else if (line.peekWord("since") && e.since.empty()) {
      line.next("since");
      e.since = line.word("the mark after 'since'");
    } else if (line.peekWord("for") && never && !e.forTime) {
      line.next("for");
      e.forTime = line.seconds("the time after 'for'");
    } else if (line.peekWord("within") && !never && !e.within) {
      line.next("within");
      e.within = line.seconds("the wait after 'within'");
    } else {
      throw LineError("unexpected '" + line.peek()->text + "' after the " +
                      (e.errorsOnly ? "error" : "log") + " line (" +
                      (never ? "for S, since MARK" : "count N, since MARK, within S") + ")");
    }
  }
}

// Reads one expectation into `e`. The log and error forms hand the rest of the line to
// parseLogCheck and return at once, since it reads its own "within"; the other forms share the
// optional wait at the end.
void parseExpectation(Line& line, ScriptExpectation& e) {
  constexpr const char* kWhat =
      "active, inactive, log, no log, error, no error, scene, key, at, interactable, not "
      "interactable, enabled, not enabled, playing or not playing";
  std::string what = line.word(std::string("what to expect: ") + kWhat);
  using K = ScriptExpectation::Kind;
  if (what == "not") {
    // The negation is a flag beside the kind and is limited to these three words; active and log
    // have their own opposites, inactive and "no log".
    e.negated = true;
    what = line.word("interactable, enabled or playing after 'not'");
    if (what != "interactable" && what != "enabled" && what != "playing")
      throw LineError("only interactable, enabled and playing take 'not', not '" + what + "'");
  }
  if (what == "active" || what == "inactive") {
    e.kind = what == "active" ? K::Active : K::Inactive;
    e.text = line.word("an object path");
  } else if (what == "log") {
    e.kind = K::Log;
    parseLogCheck(line, e);
    return;
  } else if (what == "error") {
    e.kind = K::Log;
    e.errorsOnly = true;
    parseLogCheck(line, e);
    return;
  } else if (what == "no") {
    std::string next = line.word("log or error after 'no'");
    if (next != "log" && next != "error")
      throw LineError("'no' takes log or error, not '" + next + "'");
    e.kind = K::NoLog;
    e.errorsOnly = next == "error";
    parseLogCheck(line, e);
    return;
  } else if (what == "scene") {
    e.kind = K::Scene;
    e.number = line.integer("the scene index");
  } else if (what == "key") {
    e.kind = K::Key;
    e.text = line.word("the key (quote it if it has spaces)");
    if (line.peekWord("absent")) {
      line.next("absent");
      e.keyAbsent = true;
    } else {
      // The equals sign must be a token of its own: "key coins = 5" works, while coins=5 is read
      // as one long key name and then fails here.
      line.expectWord("=");
      e.number = line.integer("the key's value");
    }
  } else if (what == "at") {
    e.kind = K::At;
    e.text = line.word("an object path");
    e.point = line.point();
    // This "within" is the distance and is required; a second one is the wait read at the end. In
    // "at Ship (0, 0) within 20 within 3" the distance is 20 units and the wait 3 seconds.
    line.expectWord("within");
    std::string w = line.word("the distance after 'within'");
    auto d = toNumber(w);
    if (!d || *d < 0 || *d > 1e6)
      throw LineError("the distance after 'within' is reference units (0 or more): '" + w + "'");
    e.distance = static_cast<float>(*d);
  } else if (what == "interactable") {
    e.kind = K::Interactable;
    e.text = line.word("the path of an object with a Button");
  } else if (what == "enabled") {
    e.kind = K::Enabled;
    e.text = line.word("PATH/Component");
    // The last slash separates the component, so Canvas/Panel/Image means Image on Canvas/Panel.
    // The text is only checked here and stays whole in `e.text`.
    auto slash = e.text.rfind('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == e.text.size())
      throw LineError("enabled takes an object path and a component: PATH/Component, not '" +
                      e.text + "'");
  } else if (what == "playing") {
    e.kind = K::Playing;
    e.text = line.word("a sound name");
  } else {
    throw LineError("cannot expect '" + what + "': " + kWhat);
  }
  if (line.peekWord("within")) {
    line.next("within");
    e.within = line.seconds("the wait after 'within'");
  }
}

// Parses the step without its time, which parse has already removed and fills in afterwards
// together with the line number and source. Each branch reads its own arguments; the checks at the
// end apply to every kind of step.
ScriptStep parseStep(Line& line) {
  ScriptStep s;
  using K = ScriptStep::Kind;
  std::string word = line.word("a step");
  if (word == "tap" || word == "press") {
    s.kind = word == "tap" ? K::Tap : K::Press;
    s.from = line.address();
  } else if (word == "move") {
    s.kind = K::Move;
    s.from = line.address();
    if (line.peekWord("over")) {
      line.next("over");
      s.duration = line.seconds("the time after 'over'");
    }
  } else if (word == "release") {
    s.kind = K::Release;
    // A bare release is valid and leaves the address empty.
    if (!line.done()) s.from = line.address();
  } else if (word == "drag") {
    s.kind = K::Drag;
    s.from = line.address();
    line.expectWord("to");
    s.to = line.address();
    // Set before the optional "over" so that a drag without one still has a duration.
    s.duration = kDefaultDragSeconds;
    if (line.peekWord("over")) {
      line.next("over");
      s.duration = line.seconds("the time after 'over'");
    }
  } else if (word == "key") {
    s.kind = K::Back;
    std::string k = line.word("the key: back");
    if (k != "back") throw LineError("the only key is 'back', not '" + k + "'");
  } else if (word == "network") {
    s.kind = K::Network;
    std::string v = line.word("on or off");
    if (v != "on" && v != "off") throw LineError("network is 'on' or 'off', not '" + v + "'");
    s.networkOn = v == "on";
  } else if (word == "screenshot") {
    s.kind = K::Screenshot;
    s.file = line.word("the PNG file to write");
    // A script comes from anyone (a bug report): it writes only under the working folder.
    const std::filesystem::path file(s.file);
    // Compares whole path parts, so a..b.png is fine, but shots/../x.png is refused even though it
    // would stay inside. Only the text is looked at here; links in the folders are the business of
    // writeScriptScreenshot when the picture is written.
    if (file.is_absolute() ||
        std::any_of(file.begin(), file.end(), [](const auto& part) { return part == ".."; }))
      throw LineError(
          "a screenshot is written under the working folder: no absolute path or "
          "'..', not '" +
          s.file + "'");
  } else if (word == "mark") {
    s.kind = K::Mark;
    // The mark's name travels in the same field as a screenshot's file; parse reads it from there
    // to record the mark.
    s.file = line.word("the mark's name");
    if (s.file == kStartMark) throw LineError("'start' is the mark of the boot; pick another name");
  } else if (word == "expect") {
    s.kind = K::Expect;
    parseExpectation(line, s.expect);
  } else if (word == "quit") {
    s.kind = K::Quit;
  } else {
    throw LineError("unknown step '" + word + "'");
  }
  // Leftover tokens are an error, so a misspelt or misplaced clause is reported instead of being
  // ignored.
  if (const Token* extra = line.peek())
    throw LineError("unexpected '" + extra->text + "' after the step");
  if (s.kind != K::Tap && ((s.from && s.from->ifShown) || (s.to && s.to->ifShown)))
    throw LineError("ad:close? is for a tap; other steps take ad:close, which needs an ad shown");
  return s;
}

}  // namespace

namespace {

// One script file's lines, with what the whole parse shares: the marks seen so far, the
// reader of included files and how deep the includes are.
struct Parser {
  ScriptParse& out;
  // Shared by the main script and its includes, so a mark set in an included file can be used by
  // later lines of the including one.
  std::set<std::string, std::less<>>& marks;
  const ScriptReader& read;

  // Runs each line through tokenize, the optional time and parseStep, then appends the step. A bad
  // line is reported and skipped and the loop goes on, so one pass collects the errors of the
  // whole script. With an include, this method and include() call each other, and the included
  // steps land in the list at the place of the include line.
  void parse(std::string_view text, const std::string& file, int depth) {
    int lineNo = 0;
    std::optional<double> lastAbsolute;
    // An editor's UTF-8 byte-order mark is not part of the first line.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
    while (!text.empty()) {
      // Counted before anything can skip the line, so blank and comment lines keep the reported
      // numbers in step with the file.
      ++lineNo;
      auto nl = text.find('\n');
      std::string_view raw = text.substr(0, nl);
      // The last line may lack a newline: `nl` is then npos, `raw` takes all that is left, and the
      // empty rest ends the loop.
      text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
      try {
        std::string source;
        auto tokens = tokenize(raw, source);
        if (tokens.empty()) continue;
        // Handled before the time check because include is no step: it takes no time in front, and
        // parseStep does not know the word.
        if (!tokens.front().quoted && !tokens.front().point && tokens.front().text == "include") {
          include(tokens, file, depth);
          continue;
        }
        ScriptTime at;
        if (!isStepWord(tokens.front())) {
          at = parseTime(tokens.front());
          tokens.erase(tokens.begin());
          if (tokens.empty()) throw LineError("a time needs a step after it");
        }
        Line line(std::move(tokens));
        ScriptStep step = parseStep(line);
        step.at = at;
        step.line = lineNo;
        step.source = std::move(source);
        if (depth > 0) step.writtenIn = file;
        if (at.kind == ScriptTime::Kind::Absolute) {
          if (depth > 0)
            throw LineError("an included script's steps start after the step before (+S), not at " +
                            seconds(at.seconds) + " s");
          // Equal times are allowed, so several steps may share one moment. Only absolute times
          // are compared; a +S step leaves `lastAbsolute` as it was.
          if (lastAbsolute && at.seconds < *lastAbsolute)
            throw LineError("time goes backwards: " + seconds(at.seconds) +
                            " s is before the earlier step at " + seconds(*lastAbsolute) + " s");
          lastAbsolute = at.seconds;
        }
        // Recorded only once the line has passed the checks above, and in reading order, which is
        // what makes "since" accept earlier marks only.
        if (step.kind == ScriptStep::Kind::Mark) marks.insert(step.file);
        if (step.kind == ScriptStep::Kind::Expect && !step.expect.since.empty() &&
            !marks.contains(step.expect.since))
          throw LineError("no mark '" + step.expect.since + "' on an earlier line");
        out.script.steps.push_back(std::move(step));
      } catch (const LineError& e) {
        // An error inside an included file is caught by that file's own parse and carries its name
        // and line; the include line itself is blamed only when include() throws.
        out.errors.push_back(file + ":" + std::to_string(lineNo) + ": " + e.what());
      }
    }
  }

  // `include FILE`: the file's steps here, FILE relative to the including script's folder.
  void include(const std::vector<Token>& tokens, const std::string& file, int depth) {
    if (tokens.size() != 2 || tokens[1].point)
      throw LineError("include takes one script file: include FILE");
    if (!read) throw LineError("include: no files can be read here");
    // The main script has depth 0. Without this limit a script that includes itself would recurse
    // until the stack ran out.
    if (depth + 1 > kMaxIncludeDepth)
      throw LineError("include nests deeper than " + std::to_string(kMaxIncludeDepth) +
                      " scripts (does a script include itself?)");
    std::filesystem::path path = tokens[1].text;
    // With scripts/a.txt including ../b.txt, the joined path is scripts/../b.txt, which
    // lexically_normal shortens to b.txt by text alone, without asking the file system. An
    // absolute path is used as given.
    if (path.is_relative()) path = std::filesystem::path(file).parent_path() / path;
    std::string why;
    std::optional<std::string> text = read(path.lexically_normal().string(), why);
    if (!text)
      throw LineError("include: cannot read " + path.lexically_normal().string() + ": " + why);
    // The normalised path becomes the file name for the nested parse, so its own includes are
    // resolved from its folder. The parser only views the text, which must stay alive in this
    // scope until the call returns.
    parse(*text, path.lexically_normal().string(), depth + 1);
  }
};

}  // namespace

// Errors come back beside the steps that did parse, so a script with bad lines still yields a
// partial list; callers have to look at the errors before playing it.
ScriptParse parseScript(std::string_view text, const std::string& file, const ScriptReader& read) {
  ScriptParse out;
  out.script.file = file;
  // The boot's mark is there from the start, so "since" can name it without a mark step; parseStep
  // refuses to define it again.
  std::set<std::string, std::less<>> marks{std::string(kStartMark)};
  Parser{out, marks, read}.parse(text, file, 0);
  return out;
}

}  // namespace hw
