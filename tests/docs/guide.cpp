/*
 * Turns the guide's text into programs, table rows and a list of layout problems in one pass over
 * its lines, followed by a cross-check. Fenced blocks are gathered whole: a pascal block becomes a
 * program, and a result block is attached to the program placed last, so block order matters.
 * Numbered table rows are split into cells and stored by number. Mistakes don't stop the reading;
 * they collect in problems, which the runner's layout test reports as failures.
 */
#include "guide.h"

#include <sstream>

namespace guide {

namespace {

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t");
    // A blank string has to leave here, since substr with a start of npos would throw.
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// The text between the first pair of backquotes, or the trimmed cell when it
// has none.
std::string code_of(const std::string& cell) {
    auto b = cell.find('`');
    // A missing first or second backquote both leave e at npos, so the one test below covers both.
    auto e = b == std::string::npos ? b : cell.find('`', b + 1);
    if (e == std::string::npos) return trim(cell);
    return cell.substr(b + 1, e - b - 1);
}

std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::string t = trim(row);
    std::size_t at = 1;  // past the leading '|'
    while (at < t.size()) {
        auto bar = t.find('|', at);
        // Text after the last bar is dropped: "| 3 | x |" gives "3" and "x".
        if (bar == std::string::npos) break;
        out.push_back(trim(t.substr(at, bar - at)));
        at = bar + 1;
    }
    return out;
}

bool is_number(const std::string& s) {
    // Digits only, with no sign, so a parsed attribute can't be mistaken for the -1 that means
    // absent.
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// "habit=3" in an info string gives 3 for "habit"; -1 when absent.
int attribute(const std::string& info, const std::string& name) {
    std::istringstream words(info);
    std::string w;
    while (words >> w)
        if (w.rfind(name + "=", 0) == 0 && is_number(w.substr(name.size() + 1))) return std::stoi(w.substr(name.size() + 1));
    return -1;
}

}  // namespace

document read(const std::string& text) {
    document d;
    std::istringstream in(text);
    std::string line;
    int lineno = 0;
    // Where the block being attached to lives: an ordinary program, or a
    // habit or fix program by number.
    enum class owner { none, ordinary, habit, fix } last = owner::none;
    // Used only while last is habit or fix. The owner is looked up again for each block, because a
    // pointer into d.programs would dangle once push_back moved its elements.
    int last_number = 0;

    auto place = [&](const program& p, const std::string& info) {
        int h = attribute(info, "habit"), f = attribute(info, "fix");
        auto put = [&](std::map<int, program>& m, int n, owner o, const char* what) {
            // emplace keeps the first program of a number; blocks after a duplicate then attach to
            // that first one.
            if (!m.emplace(n, p).second)
                d.problems.push_back("line " + std::to_string(p.line) + ": a second " + what + "=" + std::to_string(n));
            last = o;
            last_number = n;
        };
        if (h >= 0) put(d.habits, h, owner::habit, "habit");
        else if (f >= 0) put(d.fixes, f, owner::fix, "fix");
        else {
            d.programs.push_back(p);
            last = owner::ordinary;
        }
    };

    auto attach = [&](const std::string& kind, const std::string& body, int at) {
        program* p = nullptr;
        // The map lookups below never create an entry, as put has already made sure the number is
        // present.
        if (last == owner::ordinary) p = &d.programs.back();
        else if (last == owner::habit) p = &d.habits[last_number];
        else if (last == owner::fix) p = &d.fixes[last_number];
        if (p == nullptr) {
            d.problems.push_back("line " + std::to_string(at) + ": a " + kind + " block before any program");
            return;
        }
        if (!p->attached.emplace(kind, body).second)
            d.problems.push_back("line " + std::to_string(at) + ": a second " + kind + " block for one program");
    };

    while (std::getline(in, line)) {
        ++lineno;
        std::string t = trim(line);
        // As in Markdown, a fence's info string holds no backquote, so a line
        // of prose that starts with inline code is not a fence.
        if (t.rfind("```", 0) == 0 && t.find('`', 3) == std::string::npos) {
            std::string info = trim(t.substr(3));
            // Saved because lineno moves on through the body, while messages and program.line
            // refer to the opening fence.
            int start = lineno;
            std::string body;
            bool closed = false;
            // Reads from the same stream as the outer loop, so table rows inside a block are never
            // taken for habits. An unclosed block runs to the end of the text and is still stored.
            while (std::getline(in, line)) {
                ++lineno;
                if (trim(line) == "```") {
                    closed = true;
                    break;
                }
                body += line + "\n";
            }
            if (!closed) d.problems.push_back("line " + std::to_string(start) + ": block never closed");
            std::string kind = info.substr(0, info.find(' '));
            // Other tags leave last alone, so a sh block may stand between a program and its
            // output.
            if (kind == "pascal") place(program{start, body, {}}, info);
            else if (kind == "input" || kind == "output" || kind == "listing" || kind == "asm" || kind == "error" ||
                     kind == "runtime")
                attach(kind, body, start);
            continue;
        }
        if (t.rfind("|", 0) == 0) {
            auto c = cells(t);
            // Header and separator rows fail the number test; four cells are needed for c[2] and
            // c[3] to exist.
            if (c.size() >= 4 && is_number(c[0])) {
                int n = std::stoi(c[0]);
                habit_row row{lineno, code_of(c[2]), code_of(c[3]), "", ""};
                if (c.size() >= 6) {
                    row.explains = code_of(c[4]);
                    // Finds the third backquote, where the hint opens: in "`ab` `cd`" the searches
                    // give 0, 3, then 5. With just one quoted part the last search gives npos and
                    // the hint stays empty.
                    auto second = c[4].find('`', c[4].find('`', c[4].find('`') + 1) + 1);
                    if (second != std::string::npos) row.hint = code_of(c[4].substr(second));
                }
                if (row.explains.empty())
                    d.problems.push_back("line " + std::to_string(lineno) + ": row " + c[0] + " has no explanation");
                if (!d.rows.emplace(n, row).second)
                    d.problems.push_back("line " + std::to_string(lineno) + ": a second row " + c[0]);
            }
        }
    }

    // Waits until all lines are read, since a program may come before or after its row. The runner
    // skips a row lacking either program and relies on these entries to fail the layout test.
    for (const auto& [n, row] : d.rows) {
        if (!d.habits.count(n)) d.problems.push_back("line " + std::to_string(row.line) + ": no pascal habit=" + std::to_string(n));
        if (!d.fixes.count(n)) d.problems.push_back("line " + std::to_string(row.line) + ": no pascal fix=" + std::to_string(n));
    }
    for (const auto& [n, p] : d.habits) {
        if (!d.rows.count(n)) d.problems.push_back("line " + std::to_string(p.line) + ": habit " + std::to_string(n) + " has no table row");
        if (!p.attached.empty())
            d.problems.push_back("line " + std::to_string(p.line) + ": a habit's error belongs in its table row, not in a block");
    }
    for (const auto& [n, p] : d.fixes) {
        if (!d.rows.count(n)) d.problems.push_back("line " + std::to_string(p.line) + ": fix " + std::to_string(n) + " has no table row");
        // The runner executes a program only when it has an output or runtime block, so a fix
        // without output would merely be compiled.
        if (!p.attached.count("output"))
            d.problems.push_back("line " + std::to_string(p.line) + ": fix " + std::to_string(n) + " shows no output");
    }
    return d;
}

}  // namespace guide
