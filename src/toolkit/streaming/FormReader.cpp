#include "toolkit/streaming/FormReader.h"

#include <cctype>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "toolkit/core/Exception.h"
#include "toolkit/streaming/ClassRegistry.h"

namespace tk {
namespace {

// A default-made token is End, which Lex returns once the text runs out. The line is where the
// token starts.
struct Token {
  enum class Type { End, Ident, Integer, String, Symbol };
  Type type = Type::End;
  std::string text;  // identifier (dots included), string contents, or the symbol
  std::int64_t integer = 0;
  int line = 1;
};

// Descriptions are ASCII; the classes are the "C" locale's whatever locale the program runs in.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsIdentStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsIdentChar(char c) {
  return IsIdentStart(c) || IsDigit(c);
}

// Only a is folded, so b must be given in lower case: END matches "end". Both must finish
// together, so "en" and "ends" do not.
bool SameWord(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return i == a.size() && !b[i];
}

// Objects and lists nest by recursion, so the depth is bounded to keep a hostile description from
// exhausting the stack; real forms nest a handful of levels.
constexpr int kMaxNesting = 32;

class Reader : public ReadContext {
 public:
  Reader(TComponent& root, const FormBinding& binding, std::string_view resource, std::string_view text)
      : root_(root), binding_(binding), resource_(resource), text_(text) {
    for (const TComponent* component : root.Components())
      names_.insert(component->Name());
  }

  void ReadRoot(const ComponentClass& rootClass) {
    Token keyword = Next();
    if (!IsWord(keyword, "object")) Fail(keyword.line, "expected object, found " + Describe(keyword));
    Token name = ExpectIdent("a form name");
    ExpectSymbol(":");
    Token cls = ExpectIdent("a class name");
    if (cls.text != binding_.ClassName())
      Fail(cls.line, "the description is of class " + cls.text + ", not " + binding_.ClassName());
    root_.SetName(name.text);
    root_.SetLoading();
    ReadBody(root_, rootClass);
    Token rest = Next();
    if (rest.type != Token::Type::End)
      Fail(rest.line, "unexpected " + Describe(rest) + " after the last end");
    rootLine_ = keyword.line;
  }

  // Runs every component's Loaded, then the root's. What Loaded applies comes from the description too
  // (a label's size from its caption), so its failure is a read error at the component's line.
  void LoadAll() {
    for (TComponent* component : root_.Components()) {
      const auto line = lines_.find(component);
      Load(*component, line == lines_.end() ? rootLine_ : line->second);
    }
    Load(root_, rootLine_);
  }

 protected:
  TComponent& Component(const std::string& name) override {
    TComponent* found = name == root_.Name() ? &root_ : root_.FindComponent(name);
    if (!found) throw EReadError("unknown component " + name);
    return *found;
  }

  // Reached from property setters through the context. The position is not known here; the catch
  // in ReadBody adds resource and line.
  std::any FindHandler(const std::string& name, std::type_index type) override {
    bool found = false;
    std::any handler = binding_.MakeHandler(root_, name, type, found);
    if (!found) throw EReadError("unknown handler " + name);
    if (!handler.has_value()) throw EReadError("handler " + name + " does not fit this event");
    return handler;
  }

 private:
  void Load(TComponent& component, int line) {
    try {
      component.Loaded();
    } catch (const Exception& e) {
      Fail(line, component.Name() + ": " + e.Message());
    }
  }

  [[noreturn]] void Fail(int line, const std::string& problem) const {
    throw EReadError(std::string(resource_) + "(" + std::to_string(line) + "): " + problem);
  }

  static bool IsWord(const Token& t, const char* word) {
    return t.type == Token::Type::Ident && SameWord(t.text, word);
  }
  static bool IsSymbol(const Token& t, const char* symbol) {
    return t.type == Token::Type::Symbol && t.text == symbol;
  }

  static std::string Describe(const Token& t) {
    switch (t.type) {
      case Token::Type::End:
        return "the end of the description";
      case Token::Type::Ident:
        return t.text;
      case Token::Type::Integer:
        return std::to_string(t.integer);
      case Token::Type::String:
        return "'" + t.text + "'";
      case Token::Type::Symbol:
        return "'" + t.text + "'";
    }
    return "?";
  }

  void ReadBody(TComponent& component, const ComponentClass& cls) {
    for (;;) {
      Token t = Next();
      if (t.type == Token::Type::End) Fail(t.line, "missing end");
      if (IsWord(t, "end")) return;
      if (IsWord(t, "object")) {
        ReadObject(component, t.line);
        continue;
      }
      if (t.type != Token::Type::Ident) Fail(t.line, "unexpected " + Describe(t));
      ExpectSymbol("=");
      PropertyValue value = ReadValue();
      const PropertySetter* setter = cls.FindProperty(t.text);
      if (!setter) Fail(t.line, "unknown property " + t.text + " of " + cls.Name());
      try {
        (*setter)(component, value, *this);
      } catch (const Exception& e) {
        Fail(t.line, t.text + ": " + e.Message());
      }
    }
  }

  // Counts one level of nesting for as long as it lives.
  class Nested {
   public:
    Nested(Reader& reader, int line) : reader_(reader) {
      if (++reader_.depth_ > kMaxNesting)
        reader_.Fail(line, "nested more than " + std::to_string(kMaxNesting) + " levels deep");
    }
    ~Nested() { --reader_.depth_; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;

   private:
    Reader& reader_;
  };

  void ReadObject(TComponent& enclosing, int line) {
    Nested nested(*this, line);
    Token name = ExpectIdent("a component name");
    ExpectSymbol(":");
    Token clsName = ExpectIdent("a class name");
    const ComponentClass* cls = FindComponentClass(clsName.text);
    if (!cls) Fail(clsName.line, "unknown class " + clsName.text);
    if (!cls->CanCreate()) Fail(clsName.line, "class " + clsName.text + " cannot be created");
    // A set of the names so far rather than the owner's list: a form of many components reads in
    // linear time.
    if (!names_.insert(name.text).second)
      Fail(name.line, "a component named " + name.text + " already exists");
    TComponent* component = nullptr;
    try {
      component = cls->Create(&root_);
    } catch (const Exception& e) {
      Fail(clsName.line, e.Message());
    }
    component->SetName(name.text);
    component->SetLoading();
    lines_.emplace(component, name.line);
    if (!component->SetParentComponent(enclosing))
      Fail(name.line, enclosing.Name() + " cannot hold the control " + name.text);
    if (binding_.BindField(root_, name.text, component) == FormBinding::FieldResult::WrongType)
      Fail(clsName.line, "the field " + name.text + " cannot hold a " + clsName.text);
    ReadBody(*component, *cls);
  }

  PropertyValue ReadValue() {
    Token t = Next();
    PropertyValue v;
    switch (t.type) {
      case Token::Type::Integer:
        v.kind = PropertyValue::Kind::Integer;
        v.integer = t.integer;
        return v;
      case Token::Type::String:
        v.kind = PropertyValue::Kind::String;
        v.text = t.text;
        return v;
      case Token::Type::Ident:
        v.kind = PropertyValue::Kind::Identifier;
        v.text = t.text;
        return v;
      case Token::Type::Symbol:
        if (t.text == "[") return ReadSet();
        if (t.text == "(") return ReadList(t.line);
        break;
      case Token::Type::End:
        break;
    }
    Fail(t.line, "expected a value, found " + Describe(t));
  }

  // The opening bracket is already consumed. [] gives an empty set and [a, b] two items; [a,]
  // fails because a comma needs another member after it.
  PropertyValue ReadSet() {
    PropertyValue v;
    v.kind = PropertyValue::Kind::Set;
    Token t = Next();
    if (IsSymbol(t, "]")) return v;
    for (;;) {
      if (t.type != Token::Type::Ident) Fail(t.line, "expected a set member, found " + Describe(t));
      PropertyValue member;
      member.kind = PropertyValue::Kind::Identifier;
      member.text = t.text;
      v.items.push_back(std::move(member));
      t = Next();
      if (IsSymbol(t, "]")) return v;
      if (!IsSymbol(t, ",")) Fail(t.line, "expected ',' or ']', found " + Describe(t));
      t = Next();
    }
  }

  PropertyValue ReadList(int line) {
    Nested nested(*this, line);
    PropertyValue v;
    v.kind = PropertyValue::Kind::List;
    for (;;) {
      Token t = Peek();
      if (IsSymbol(t, ")")) {
        Next();
        return v;
      }
      if (t.type == Token::Type::End) Fail(t.line, "missing ')'");
      v.items.push_back(ReadValue());
    }
  }

  Token ExpectIdent(const char* what) {
    Token t = Next();
    if (t.type != Token::Type::Ident)
      Fail(t.line, std::string("expected ") + what + ", found " + Describe(t));
    return t;
  }

  void ExpectSymbol(const char* symbol) {
    Token t = Next();
    if (!IsSymbol(t, symbol)) Fail(t.line, std::string("expected '") + symbol + "', found " + Describe(t));
  }

  const Token& Peek() {
    if (!peeked_) peeked_ = Lex();
    return *peeked_;
  }

  Token Next() {
    if (!peeked_) return Lex();
    Token t = std::move(*peeked_);
    peeked_.reset();
    return t;
  }

  Token Lex() {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) {
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
    Token t;
    t.line = line_;
    if (pos_ >= text_.size()) return t;
    const char c = text_[pos_];
    if (IsIdentStart(c)) {
      t.type = Token::Type::Ident;
      const std::size_t start = pos_;
      for (;;) {
        while (pos_ < text_.size() && IsIdentChar(text_[pos_]))
          ++pos_;
        if (pos_ + 1 < text_.size() && text_[pos_] == '.' && IsIdentStart(text_[pos_ + 1])) {
          ++pos_;
          continue;
        }
        t.text = text_.substr(start, pos_ - start);
        return t;
      }
    }
    if (IsDigit(c) || (c == '-' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]))) {
      t.type = Token::Type::Integer;
      const bool negative = c == '-';
      if (negative) ++pos_;
      while (pos_ < text_.size() && IsDigit(text_[pos_])) {
        t.integer = t.integer * 10 + (text_[pos_++] - '0');
        if (t.integer > (std::int64_t{1} << 40)) Fail(line_, "integer out of range");
      }
      if (negative) t.integer = -t.integer;
      if (pos_ < text_.size() && IsIdentChar(text_[pos_])) Fail(line_, "malformed number");
      return t;
    }
    if (c == '\'') {
      t.type = Token::Type::String;
      ++pos_;
      for (;;) {
        // The run up to the next quote or line end is taken whole; a doubled quote is one quote.
        const std::size_t end = text_.find_first_of("'\n", pos_);
        if (end == std::string_view::npos || text_[end] == '\n') Fail(line_, "unterminated string");
        t.text.append(text_.substr(pos_, end - pos_));
        pos_ = end + 1;
        if (pos_ < text_.size() && text_[pos_] == '\'') {
          t.text += '\'';
          ++pos_;
          continue;
        }
        return t;
      }
    }
    static const std::string_view kSymbols = "=:[](),";
    if (kSymbols.find(c) != std::string_view::npos) {
      t.type = Token::Type::Symbol;
      t.text = std::string(1, c);
      ++pos_;
      return t;
    }
    Fail(line_, std::string("unexpected character '") + c + "'");
  }

  TComponent& root_;
  const FormBinding& binding_;
  std::string_view resource_;
  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::optional<Token> peeked_;
  std::unordered_set<std::string> names_;
  std::unordered_map<const TComponent*, int> lines_;  // where each component's object begins
  int rootLine_ = 1;
  int depth_ = 0;
};

}  // namespace

void ReadFormDescription(TComponent& root, const ComponentClass& rootClass, const FormBinding& binding,
                         std::string_view resource, std::string_view text) {
  Reader reader(root, binding, resource, text);
  reader.ReadRoot(rootClass);
  reader.LoadAll();
}

}  // namespace tk
