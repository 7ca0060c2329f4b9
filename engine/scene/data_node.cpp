// Builds a DataNode tree from libyaml's event stream, with an explicit stack and a depth cap.
#include "engine/scene/data_node.h"

#include <yaml.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/scene/load_context.h"

namespace hw {
namespace {

// Turns YAML text into a DataNode tree and gives lookups over it. parseYaml pulls libyaml events
// one at a time. A start event pushes an open container on a stack; its end event pops it and
// hands it to the container beneath, so a node joins its parent only when complete. The first
// failure ends parsing, and the caller then gets an error with a line instead of a partial tree.
// Containers may be open 128 deep; one more is refused.
constexpr std::size_t kMaxDepth = 128;

// One shared node that outlives every caller, so a failed lookup can return a reference and
// lookups can be chained: a missing key yields this node, and indexing it yields it again.
const DataNode& undefinedNode() {
  static const DataNode none;
  return none;
}

// Quoting matters: a plain null or an empty value after "key:" is Null, while "null" or "" in
// quotes stays a scalar string.
bool isNullScalar(const yaml_event_t& e) {
  if (e.data.scalar.style != YAML_PLAIN_SCALAR_STYLE) return false;
  std::string_view v(reinterpret_cast<const char*>(e.data.scalar.value), e.data.scalar.length);
  return v.empty() || v == "~" || v == "null" || v == "Null" || v == "NULL";
}

// libyaml counts lines from 0, DataNode from 1, leaving 0 for unknown.
int lineOfEvent(const yaml_event_t& e) {
  return static_cast<int>(e.start_mark.line) + 1;
}

}  // namespace

DataNode::DataNode(Kind kind, int line) : kind_(kind), line_(line) {}

DataNode DataNode::scalar(std::string text, int line, bool quoted) {
  DataNode n(Kind::Scalar, line);
  n.text_ = std::move(text);
  n.quoted_ = quoted;
  return n;
}

DataNode DataNode::null(int line) {
  return DataNode(Kind::Null, line);
}

DataNode DataNode::sequence(int line) {
  return DataNode(Kind::Sequence, line);
}

DataNode DataNode::map(int line) {
  return DataNode(Kind::Map, line);
}

// Leaves `out` untouched on failure. One leading '+' is dropped, so "+3" is read as "3"; "+-3" and
// "++3" keep theirs and are refused below.
bool parseNumber(std::string_view text, double& out) {
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+')
    text.remove_prefix(1);
  // strtod, not from_chars: emscripten's libc++ 13 has no floating-point from_chars. strtod
  // takes more than a data file may hold (leading blanks, a second '+', hexadecimal), so those
  // are refused first; the C locale's '.' is the only decimal point the game runs with.
  std::string_view digits = text.substr(text.starts_with('-') ? 1 : 0);
  if (digits.empty() || digits.front() == '+' ||
      std::isspace(static_cast<unsigned char>(digits.front())) || digits.starts_with("0x") ||
      digits.starts_with("0X"))
    return false;
  const std::string copy(text);  // strtod reads up to a terminating zero
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(copy.c_str(), &end);
  // ERANGE alone is not enough to refuse: a tiny but nonzero result is kept, while "1e-999", which
  // collapses to 0, is not.
  const bool underflow = errno == ERANGE && v == 0;
  // The end must be the whole copy's end, which refuses trailing text such as "5px" and a zero
  // byte inside the text. Overflow comes back as infinity and fails isfinite, as do "nan" and
  // "inf".
  if (end != copy.c_str() + copy.size() || underflow || !std::isfinite(v)) return false;
  out = v;
  return true;
}

const DataNode& DataNode::operator[](std::size_t index) const {
  if (kind_ != Kind::Sequence || index >= items_.size()) return undefinedNode();
  return items_[index];
}

const DataNode& DataNode::operator[](std::string_view key) const {
  if (kind_ != Kind::Map) return undefinedNode();
  // A linear scan in file order; keys that are not scalars are passed over.
  for (auto& [k, v] : entries_)
    if (k.IsScalar() && k.Scalar() == key) return v;
  return undefinedNode();
}

std::optional<DataNode> parseYaml(const std::string& text, const std::string& file,
                                  std::vector<LoadError>& errors) {
  yaml_parser_t parser;
  if (!yaml_parser_initialize(&parser)) {
    errors.push_back({file, 0, "", "cannot start the YAML parser"});
    return std::nullopt;
  }
  yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()),
                               text.size());

  // Open containers; a map's pending key waits here until its value arrives.
  struct Open {
    DataNode node;
    std::optional<DataNode> key;
  };
  std::vector<Open> stack;
  std::optional<DataNode> root;
  std::optional<LoadError> failure;

  // Gives a finished node its place: the root, a list item, a map key or a map value. In a map,
  // nodes alternate: for "a: 1" the scalar "a" is held in `key`, then "1" completes the pair.
  auto place = [&](DataNode node) {
    if (stack.empty()) {
      if (!root) root = std::move(node);
      return;
    }
    Open& top = stack.back();
    if (top.node.IsSequence()) {
      top.node.push(std::move(node));
    } else if (!top.key) {
      // A repeated key would silently lose one of its values (readers look up the first).
      if (node.IsScalar())
        for (const auto& [k, v] : top.node.entries())
          if (k.IsScalar() && k.Scalar() == node.Scalar()) {
            failure =
                LoadError{file, node.line(), "",
                          "key '" + node.Scalar() + "' appears twice in one map (first on line " +
                              std::to_string(k.line()) + ")"};
            break;
          }
      top.key = std::move(node);
    } else {
      top.node.add(std::move(*top.key), std::move(node));
      // Moving out of an optional leaves it engaged, so without this reset the next key would be
      // taken for a value.
      top.key.reset();
    }
  };

  bool done = false;
  while (!done && !failure) {
    yaml_event_t event;
    if (!yaml_parser_parse(&parser, &event)) {
      int line = static_cast<int>(parser.problem_mark.line) + 1;
      std::string problem = parser.problem ? parser.problem : "syntax error";
      if (parser.context) problem = std::string(parser.context) + ": " + problem;
      failure = LoadError{file, line, "", problem};
      // No event was produced here, so leaving the loop past yaml_event_delete is right.
      break;
    }
    int line = lineOfEvent(event);
    switch (event.type) {
      case YAML_SCALAR_EVENT:
        if (event.data.scalar.anchor) {
          failure = LoadError{file, line, "", "anchors (&) are not supported; use templates"};
        } else if (isNullScalar(event)) {
          place(DataNode::null(line));
        } else {
          place(DataNode::scalar(std::string(reinterpret_cast<const char*>(event.data.scalar.value),
                                             event.data.scalar.length),
                                 line, event.data.scalar.style != YAML_PLAIN_SCALAR_STYLE));
        }
        break;
      case YAML_SEQUENCE_START_EVENT:
      case YAML_MAPPING_START_EVENT: {
        const bool isSeq = event.type == YAML_SEQUENCE_START_EVENT;
        const bool anchored =
            isSeq ? event.data.sequence_start.anchor : event.data.mapping_start.anchor;
        if (anchored) {
          failure = LoadError{file, line, "", "anchors (&) are not supported; use templates"};
        } else if (stack.size() >= kMaxDepth) {
          failure = LoadError{file, line, "", "nesting is too deep"};
        } else {
          stack.push_back({isSeq ? DataNode::sequence(line) : DataNode::map(line), {}});
        }
        break;
      }
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT: {
        DataNode finished = std::move(stack.back().node);
        // Popped before placing, so that `place` sees the parent on top, or an empty stack for the
        // root.
        stack.pop_back();
        place(std::move(finished));
        break;
      }
      case YAML_ALIAS_EVENT:
        failure = LoadError{file, line, "", "aliases (*) are not supported; use templates"};
        break;
      case YAML_DOCUMENT_END_EVENT:
        // Stopping here means that text after the first document is not parsed, so errors in it go
        // unreported.
        done = root.has_value();  // only the first document counts
        break;
      case YAML_STREAM_END_EVENT:
        done = true;
        break;
      default:
        break;
    }
    // Frees the event's buffers; the scalar text was copied into a std::string above. The refusals
    // in the switch break only out of the switch, so they reach this too.
    yaml_event_delete(&event);
  }
  yaml_parser_delete(&parser);
  // Unwind open containers one by one so a deep tree is never freed recursively at once.
  while (!stack.empty()) stack.pop_back();
  if (failure) {
    errors.push_back(*failure);
    return std::nullopt;
  }
  return root ? std::move(root) : std::optional<DataNode>(DataNode::null(1));
}

}  // namespace hw
