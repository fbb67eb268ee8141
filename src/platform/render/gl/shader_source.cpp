/*
 * Runs the conditional part of the GLSL preprocessor over a shader's text. ActiveSource() takes
 * the text line by line; Conditionals keeps a stack of open blocks and the defined names, and
 * Condition evaluates #if and #elif expressions against those names. Anything these cannot read
 * ends the whole run with nothing rather than a guess. For "#ifdef FOG", "A", "#else", "B",
 * "#endif", the result is "A" with FOG defined and "B" without.
 */
#include "platform/render/gl/shader_source.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace platform {

namespace {

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// A condition of defined() tests, read by recursive descent; `ok` turns false at anything else.
class Condition {
  public:
    // Holds a view and a reference, so the text and the set must outlive the object.
    Condition(std::string_view text, const std::set<std::string, std::less<>>& defined)
        : text_(text), defined_(defined) {}

    // The whole text must be used up: "defined(A) B" stops before B and gives nothing.
    std::optional<bool> Value() {
        const bool value = Or();
        Skip();
        if (!ok_ || at_ != text_.size()) return std::nullopt;
        return value;
    }

  private:
    void Skip() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }
    // Moves past the token only on a match; otherwise just blanks are skipped, so another token
    // can be tried at the same place.
    bool Take(std::string_view token) {
        Skip();
        if (text_.substr(at_, token.size()) != token) return false;
        at_ += token.size();
        return true;
    }
    std::string_view Name() {
        Skip();
        const std::size_t first = at_;
        while (at_ < text_.size() && IsNameChar(text_[at_])) ++at_;
        return text_.substr(first, at_ - first);
    }
    // And() stands left of || in the loop so that it runs even when the value is already true;
    // short-circuiting would leave its text unread. Calling And() for each operand makes && bind
    // tighter: with only A defined, "defined(A) || defined(B) && defined(C)" is true.
    bool Or() {
        bool value = And();
        while (ok_ && Take("||")) value = And() || value;
        return value;
    }
    bool And() {
        // As in Or(), the operand is parsed before the value so far is considered.
        bool value = Unary();
        while (ok_ && Take("&&")) value = Unary() && value;
        return value;
    }
    bool Unary() {
        // Recursion allows repeated negation, and ! applies to the next operand only.
        if (Take("!")) return !Unary();
        if (Take("(")) {
            const bool value = Or();
            ok_ = ok_ && Take(")");
            return value;
        }
        if (Name() != "defined") {
            ok_ = false;
            return false;
        }
        // Both "defined(FOG)" and "defined FOG" are read; an opening parenthesis must be closed.
        const bool parenthesised = Take("(");
        const std::string_view name = Name();
        ok_ = ok_ && !name.empty() && (!parenthesised || Take(")"));
        return defined_.contains(name);
    }

    std::string_view text_;
    const std::set<std::string, std::less<>>& defined_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// The name that begins a directive's argument, after any blanks; empty for none.
std::string_view FirstName(std::string_view argument) {
    const std::size_t first = argument.find_first_not_of(" \t");
    // If there is only blank space, `first` is npos, the loop does not run and the result is
    // empty.
    std::size_t last = first;
    while (last < argument.size() && IsNameChar(argument[last])) ++last;
    return first == std::string_view::npos ? std::string_view()
                                           : argument.substr(first, last - first);
}

// A directive line after its '#': the directive's word and what follows it.
struct Directive {
    std::string_view word, argument;
};

// Nothing for a '#' alone on its line.
std::optional<Directive> DirectiveOf(std::string_view rest) {
    const std::size_t wordStart = rest.find_first_not_of(" \t");
    if (wordStart == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(wordStart);
    std::size_t wordEnd = 0;
    while (wordEnd < rest.size() && IsNameChar(rest[wordEnd])) ++wordEnd;
    // "  ifdef FOG" gives the word "ifdef" and the argument " FOG".
    return Directive{rest.substr(0, wordEnd), rest.substr(wordEnd)};
}

bool IsConditional(std::string_view word) {
    return word == "if" || word == "ifdef" || word == "ifndef" || word == "elif" ||
           word == "else" || word == "endif";
}

// The conditional blocks open at a line, and the names defined there.
class Conditionals {
  public:
    explicit Conditionals(const std::vector<std::string>& defined)
        : names_(defined.begin(), defined.end()) {}

    // Whether the lines here are kept.
    bool active() const { return blocks_.empty() || blocks_.back().active; }
    bool closed() const { return blocks_.empty(); }

    // Opens, turns or closes a block; false for a condition it cannot read or a directive
    // without its #if.
    bool Take(const Directive& d) {
        if (d.word == "if" || d.word == "ifdef" || d.word == "ifndef") {
            std::optional<bool> value = d.word == "if" ? Evaluate(d.argument)
                                        : d.word == "ifdef"
                                            ? names_.contains(FirstName(d.argument))
                                            : !names_.contains(FirstName(d.argument));
            if (!value) return false;
            // Read before the push, as active() looks at the innermost block.
            const bool outer = active();
            blocks_.push_back({outer, *value, outer && *value});
        } else if (d.word == "elif") {
            // Evaluated even when an earlier branch was taken, so an unreadable condition fails in
            // a skipped branch too.
            std::optional<bool> value = Evaluate(d.argument);
            if (blocks_.empty() || !value) return false;
            Block& b = blocks_.back();
            // Uses `taken` before this branch is added to it: after a true #if, a true #elif stays
            // inactive.
            b.active = b.outerActive && !b.taken && *value;
            b.taken = b.taken || *value;
        } else if (d.word == "else") {
            if (blocks_.empty()) return false;
            Block& b = blocks_.back();
            b.active = b.outerActive && !b.taken;
            b.taken = true;
        } else {
            // IsConditional() lets six words through, so the one left here is "endif".
            if (blocks_.empty()) return false;
            blocks_.pop_back();
        }
        return true;
    }

    // A kept #define or #undef counts for the conditions below it.
    void Define(const Directive& d) {
        // Only the name matters, not its value: "#define FOG 0" makes defined(FOG) true.
        if (d.word == "define") names_.emplace(FirstName(d.argument));
        if (d.word == "undef") names_.erase(std::string(FirstName(d.argument)));
    }

  private:
    struct Block {
        // Whether the lines around the block are kept, whether some branch's condition has held so
        // far, and whether the current branch is kept.
        bool outerActive, taken, active;
    };
    std::optional<bool> Evaluate(std::string_view condition) const {
        return Condition(condition, names_).Value();
    }

    // A copy, so #define and #undef in one source do not reach the caller's list.
    std::set<std::string, std::less<>> names_;
    std::vector<Block> blocks_;
};

// Takes the first line off `source`.
std::string_view NextLine(std::string_view& source) {
    // Clamping covers a last line without a newline: "a\nb" yields "a", then "b", and leaves the
    // source empty.
    const std::size_t end = std::min(source.find('\n'), source.size());
    std::string_view line = source.substr(0, end);
    source.remove_prefix(std::min(end + 1, source.size()));
    return line;
}

}  // namespace

std::optional<std::string> ActiveSource(std::string_view source,
                                        const std::vector<std::string>& defined) {
    Conditionals conditionals(defined);
    std::string kept;
    while (!source.empty()) {
        std::string_view line = NextLine(source);
        if (line.find("/*") != std::string_view::npos) return std::nullopt;
        line = line.substr(0, line.find("//"));
        // A carriage return counts as blank, so empty lines with Windows line ends are dropped
        // too.
        const std::size_t hash = line.find_first_not_of(" \t\r");
        if (hash == std::string_view::npos) continue;
        if (line[hash] != '#') {
            if (conditionals.active()) kept.append(line).push_back('\n');
            continue;
        }
        if (line.find('\\') != std::string_view::npos) return std::nullopt;
        const std::optional<Directive> directive = DirectiveOf(line.substr(hash + 1));
        if (!directive) continue;
        // Conditionals are followed inside dropped blocks as well; otherwise a nested #endif would
        // close the wrong block.
        if (IsConditional(directive->word)) {
            if (!conditionals.Take(*directive)) return std::nullopt;
        } else if (conditionals.active()) {
            conditionals.Define(*directive);
            // Other directives, such as #define, stay in the text for the GLSL compiler.
            kept.append(line).push_back('\n');
        }
    }
    // An #if still open at the end gives nothing.
    if (!conditionals.closed()) return std::nullopt;
    return kept;
}

}  // namespace platform
