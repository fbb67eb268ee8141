/*
 * Reduces a shader source to the lines a keyword set leaves active, by working out its
 * conditionals itself. Lines are read one at a time; a stack of open blocks decides whether each
 * is kept, and Condition evaluates #if and #elif against the set of defined names, which active
 * #define and #undef lines change on the way. Kept lines lose their // comments and blank lines
 * vanish, so line numbers differ from the source. Input it cannot judge gives nullopt rather than
 * a guess.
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
    Condition(std::string_view text, const std::set<std::string, std::less<>>& defined)
        : text_(text), defined_(defined) {}

    // Text left over after a complete condition, as in "defined(A) B", also counts as unreadable.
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
    // Or() takes its operands from And(), so && binds tighter: "a || b && c" reads as "a || (b &&
    // c)".
    bool Or() {
        bool value = And();
        while (ok_ && Take("||")) value = And() || value;
        return value;
    }
    bool And() {
        bool value = Unary();
        while (ok_ && Take("&&")) value = Unary() && value;
        return value;
    }
    bool Unary() {
        // Negates just the next operand: "!defined(A) && defined(B)" is false whenever A is
        // defined.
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
        // Accepts both "defined(A)" and "defined A". After a failure the returned value means
        // nothing; Value() checks ok_ before using it.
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

}  // namespace

std::optional<std::string> ActiveSource(std::string_view source,
                                        const std::vector<std::string>& defined) {
    std::set<std::string, std::less<>> names(defined.begin(), defined.end());
    struct Block {
        // Whether the enclosing code was kept when the block opened, whether a branch's condition
        // has already held, and whether the current branch is kept.
        bool outerActive, taken, active;
    };
    std::vector<Block> blocks;
    auto active = [&] { return blocks.empty() || blocks.back().active; };
    std::string kept;
    while (!source.empty()) {
        // A last line without a newline ends at the end of the text; both clamps keep npos out of
        // the arithmetic.
        const std::size_t end = std::min(source.find('\n'), source.size());
        std::string_view line = source.substr(0, end);
        source.remove_prefix(std::min(end + 1, source.size()));
        if (line.find("/*") != std::string_view::npos) return std::nullopt;
        line = line.substr(0, line.find("//"));
        const std::size_t hash = line.find_first_not_of(" \t\r");
        if (hash == std::string_view::npos) continue;
        if (line[hash] != '#') {
            if (active()) kept.append(line).push_back('\n');
            continue;
        }
        // A directive continued on the next line would be read only in part; ordinary lines may
        // hold a backslash.
        if (line.find('\\') != std::string_view::npos) return std::nullopt;
        std::string_view rest = line.substr(hash + 1);
        const std::size_t wordStart = rest.find_first_not_of(" \t");
        if (wordStart == std::string_view::npos) continue;
        rest.remove_prefix(wordStart);
        std::size_t wordEnd = 0;
        while (wordEnd < rest.size() && IsNameChar(rest[wordEnd])) ++wordEnd;
        const std::string_view directive = rest.substr(0, wordEnd);
        const std::string_view argument = rest.substr(wordEnd);
        auto evaluate = [&](std::string_view condition) {
            return Condition(condition, names).Value();
        };
        auto name = [&] {
            const std::size_t first = argument.find_first_not_of(" \t");
            std::size_t last = first;
            while (last < argument.size() && IsNameChar(argument[last])) ++last;
            // With no argument `first` is npos, on which substr would throw, so the name comes
            // back empty.
            return first == std::string_view::npos ? std::string_view()
                                                   : argument.substr(first, last - first);
        };
        if (directive == "if" || directive == "ifdef" || directive == "ifndef") {
            // Evaluated even inside a dropped block, so an unreadable condition there still gives
            // nullopt for the whole source.
            std::optional<bool> value = directive == "if"      ? evaluate(argument)
                                        : directive == "ifdef" ? names.contains(name())
                                                               : !names.contains(name());
            if (!value) return std::nullopt;
            const bool outer = active();
            blocks.push_back({outer, *value, outer && *value});
        } else if (directive == "elif") {
            std::optional<bool> value = evaluate(argument);
            if (blocks.empty() || !value) return std::nullopt;
            Block& b = blocks.back();
            // `active` must be set before `taken` is updated, or a true #elif would shut itself
            // out. With only B defined, "#if defined(A)", "#elif defined(B)", "#else" keeps the
            // second branch; with A and B both defined, the first.
            b.active = b.outerActive && !b.taken && *value;
            b.taken = b.taken || *value;
        } else if (directive == "else") {
            if (blocks.empty()) return std::nullopt;
            Block& b = blocks.back();
            b.active = b.outerActive && !b.taken;
            b.taken = true;
        } else if (directive == "endif") {
            if (blocks.empty()) return std::nullopt;
            blocks.pop_back();
        } else if (active()) {
            // Recorded for later conditions and also kept in the output, like other active
            // directives such as #version. The conditionals themselves are never copied.
            if (directive == "define") names.emplace(name());
            if (directive == "undef") names.erase(std::string(name()));
            kept.append(line).push_back('\n');
        }
    }
    // A block still open at the end means an #endif is missing.
    if (!blocks.empty()) return std::nullopt;
    return kept;
}

}  // namespace platform
