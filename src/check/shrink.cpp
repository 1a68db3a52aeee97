#include "check/shrink.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace check {

namespace {

struct range {
    std::size_t begin, end;
};

bool word_byte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Tokens as far as a shrinker needs them: runs of letters, digits and
// underscores, single other bytes, and empty lines.  Each takes the blanks
// before it along, so removing it leaves tidy text.
std::vector<range> pieces_of(const std::string& text) {
    std::vector<range> pieces;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t start = i;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i == text.size()) break;
        if (text[i] == '\n') {
            bool empty_line = start == i && (i == 0 || text[i - 1] == '\n');
            ++i;
            if (empty_line) pieces.push_back({start, i});
            continue;
        }
        if (word_byte(text[i])) {
            while (i < text.size() && word_byte(text[i])) ++i;
        } else {
            ++i;
        }
        pieces.push_back({start, i});
    }
    return pieces;
}

bool inside(const edit_span& inner, const edit_span& outer) {
    return inner.id != outer.id && outer.begin <= inner.begin && inner.end <= outer.end &&
           (outer.begin < inner.begin || inner.end < outer.end || outer.id < inner.id);
}

// A statement is a part that may become an empty compound.
bool statement(const edit_span& s) { return s.replacement == "begin end"; }

class shrinker {
public:
    shrinker(program_text program, const std::function<bool(const std::string&)>& still_differs,
             std::chrono::steady_clock::time_point deadline)
        : still_differs(still_differs), deadline(deadline) {
        result.program = std::move(program);
    }

    shrink_result run() {
        tried.insert(result.program.text);
        bool progress = true;
        while (progress && !result.out_of_time) {
            // The program's shape first, its expressions next, single tokens
            // only once nothing larger goes: each run that still shows the
            // difference may cost the whole time limit, so the steps that
            // take most go first.
            bool groups = groups_pass();
            bool removed = parts_pass([](const edit_span& s) { return s.replacement.empty(); });
            bool hoisted = hoist_pass();
            bool emptied = parts_pass(statement);
            bool lines = lines_pass();
            bool simplified = parts_pass([](const edit_span& s) { return !s.replacement.empty() && !statement(s); });
            progress = groups || removed || hoisted || emptied || lines || simplified || pieces_pass();
        }
        return std::move(result);
    }

private:
    const std::function<bool(const std::string&)>& still_differs;
    std::chrono::steady_clock::time_point deadline;
    shrink_result result;
    std::unordered_set<std::string> tried;

    // Keeps the edited program if it is smaller and still shows the difference.
    bool attempt(program_text edited) {
        if (result.out_of_time || edited.text.size() >= result.program.text.size()) return false;
        if (!tried.insert(edited.text).second) return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            result.out_of_time = true;
            return false;
        }
        ++result.tries;
        if (!still_differs(edited.text)) return false;
        result.program = std::move(edited);
        return true;
    }

    bool attempt(std::size_t begin, std::size_t end, const std::string& replacement) {
        if (replacement.size() >= end - begin) return false;
        program_text edited = result.program;
        replace_text(edited, begin, end, replacement);
        return attempt(std::move(edited));
    }

    const edit_span* find(unsigned id) const {
        for (const edit_span& s : result.program.spans)
            if (s.id == id) return &s;
        return nullptr;
    }

    // Removable parts as deep as `depth` in the nesting of removable parts,
    // in text order: siblings and cousins, never one inside another.
    std::vector<edit_span> removable_at(int depth) const {
        std::vector<edit_span> found;
        for (const edit_span& s : result.program.spans) {
            if (!s.replacement.empty()) continue;
            int d = 0;
            for (const edit_span& o : result.program.spans) d += o.replacement.empty() && inside(s, o);
            if (d == depth) found.push_back(s);
        }
        std::sort(found.begin(), found.end(), [](const edit_span& a, const edit_span& b) { return a.begin < b.begin; });
        return found;
    }

    // Removes many parts of one depth at once, halves first, then quarters,
    // ...: a part that matters costs a few quick failures, while a run that
    // shows the difference (which may take the whole time limit) takes many
    // parts with it.
    bool groups_pass() {
        bool progress = false;
        for (int depth = 0; !result.out_of_time; ++depth) {
            std::vector<edit_span> items = removable_at(depth);
            if (items.empty()) break;
            std::size_t chunks = 2;
            while (items.size() >= 2 && chunks < items.size() && !result.out_of_time) {
                bool removed = false;
                std::size_t size = (items.size() + chunks - 1) / chunks;
                for (std::size_t first = 0; first < items.size() && !removed; first += size) {
                    program_text edited = result.program;
                    std::size_t last = std::min(first + size, items.size());
                    for (std::size_t k = last; k-- > first;) replace_text(edited, items[k].begin, items[k].end, "");
                    removed = attempt(std::move(edited));
                }
                if (removed) {
                    progress = true;
                    items = removable_at(depth);
                    chunks = std::max<std::size_t>(chunks - 1, 2);
                } else {
                    chunks *= 2;
                }
            }
        }
        return progress;
    }

    // Every part of a sort once, largest first, in the sizes they had when
    // the pass began.
    template <class sort_of_part>
    bool parts_pass(sort_of_part wanted_sort) {
        std::vector<edit_span> order;
        for (const edit_span& s : result.program.spans)
            if (wanted_sort(s)) order.push_back(s);
        std::stable_sort(order.begin(), order.end(),
                         [](const edit_span& a, const edit_span& b) { return a.end - a.begin > b.end - b.begin; });
        bool progress = false;
        for (const edit_span& wanted : order)
            if (const edit_span* s = find(wanted.id)) progress |= attempt(s->begin, s->end, s->replacement);
        return progress;
    }

    // A statement replaced by one of the statements right inside it: a loop
    // by its body, an if by a branch, a compound by one of its statements.
    // Done as two cuts around the inner statement, so its parts stay.
    bool hoist_pass() {
        bool progress = false;
        std::vector<unsigned> outer_ids;
        for (const edit_span& s : result.program.spans)
            if (statement(s)) outer_ids.push_back(s.id);
        for (unsigned outer_id : outer_ids) {
            const edit_span* outer = find(outer_id);
            if (!outer || result.out_of_time) continue;
            std::vector<edit_span> children;
            for (const edit_span& c : result.program.spans) {
                if (!statement(c) || !inside(c, *outer)) continue;
                bool nested = false;
                for (const edit_span& m : result.program.spans)
                    nested = nested || (statement(m) && inside(m, *outer) && inside(c, m));
                if (!nested) children.push_back(c);
            }
            const edit_span o = *outer;
            for (const edit_span& c : children) {
                program_text edited = result.program;
                replace_text(edited, c.end, o.end, "");
                replace_text(edited, o.begin, c.begin, "");
                if (attempt(std::move(edited))) {
                    progress = true;
                    break;
                }
            }
        }
        return progress;
    }

    // Each line on its own: a subprogram's heading, say, without its body.
    bool lines_pass() {
        bool progress = false;
        std::size_t begin = 0;
        while (begin < result.program.text.size() && !result.out_of_time) {
            std::size_t end = result.program.text.find('\n', begin);
            end = end == std::string::npos ? result.program.text.size() : end + 1;
            if (attempt(begin, end, "")) progress = true;
            else begin = end;
        }
        return progress;
    }

    // Two neighbouring pieces at a time, then one.
    bool pieces_pass() {
        bool progress = false;
        for (std::size_t width : {2u, 1u}) {
            std::size_t i = 0;
            for (;;) {
                std::vector<range> pieces = pieces_of(result.program.text);
                if (i + width > pieces.size() || result.out_of_time) break;
                if (attempt(pieces[i].begin, pieces[i + width - 1].end, "")) progress = true;
                else ++i;
            }
        }
        return progress;
    }
};

}  // namespace

shrink_result shrink(program_text program, const std::function<bool(const std::string&)>& still_differs,
                     std::chrono::steady_clock::time_point deadline) {
    return shrinker(std::move(program), still_differs, deadline).run();
}

}  // namespace check
