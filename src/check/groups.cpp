/*
 * Sorts the differing programs of a run into groups by a text key taken from each one's first
 * difference. key_of fills in the masked sides, group_failures joins them into the key and
 * collects program indices under it, and a second pass moves the lead to the front of each group.
 */
#include "check/groups.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace check {

// One N stands for a run of any length: "x12 3.50" becomes "xN N.N".
std::string mask_numbers(const std::string& text) {
    std::string m;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            m += text[i];
            continue;
        }
        m += 'N';
        while (i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) ++i;
    }
    return m;
}

namespace {

std::string side(const text_line& l) { return l.present ? mask_numbers(l.text) + (l.newline ? "" : " (no newline)") : "(none)"; }

// Needs at least one difference, since front() of an empty vector is undefined; group_failures
// skips programs without any. members stays empty here.
failure_group key_of(const checked_program& c) {
    const difference& d = c.differences.front();
    failure_group g;
    g.part = part_name(d.which);
    // These two parts carry their sides in words, which are compared unmasked.
    if (d.which == part::status || d.which == part::file_missing) {
        g.minipas = d.minipas_says;
        g.yours = d.yours_says;
    } else {
        g.minipas = side(d.at.minipas);
        g.yours = side(d.at.yours);
    }
    // How the candidate's run ended: an exit, a signal, the time limit.
    g.yours += " / ended " + std::to_string(static_cast<int>(c.yours.end));
    return g;
}

// Whether program a should lead rather than b: shrunk before not shrunk,
// then fewer lines.
bool leads(const checked_program& a, const checked_program& b) {
    if (a.shrunk != b.shrunk) return a.shrunk;
    return count_lines(a.program.program.text) < count_lines(b.program.program.text);
}

}  // namespace

std::vector<failure_group> group_failures(const check_run& run) {
    std::vector<failure_group> groups;
    // Holds positions rather than pointers, because push_back may move the groups.
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < run.programs.size(); ++i) {
        const checked_program& c = run.programs[i];
        if (c.differences.empty()) continue;
        failure_group k = key_of(c);
        std::string key = k.part + '\n' + k.minipas + '\n' + k.yours;
        // For a known key emplace changes nothing and `at` is the earlier entry; for a new one,
        // groups.size() is the position the push_back below fills.
        auto [at, added] = index.emplace(key, groups.size());
        if (added) groups.push_back(std::move(k));
        groups[at->second].members.push_back(i);
    }
    for (failure_group& g : groups) {
        auto lead = std::min_element(g.members.begin(), g.members.end(), [&](std::size_t a, std::size_t b) {
            return leads(run.programs[a], run.programs[b]);
        });
        // The others keep their order: with 9 leading, 4 7 9 becomes 9 4 7.
        std::rotate(g.members.begin(), lead, lead + 1);
    }
    return groups;
}

}  // namespace check
