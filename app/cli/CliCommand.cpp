/*
 * Parses the words a veltrona-cli command receives after its name. takeOption and takeFlag search
 * only the words before a "--" and erase what they find. A command therefore takes its known
 * options first and calls takeOperands last, which rejects any option-like word left over and
 * returns the rest without the "--".
 */
#include "app/cli/CliCommand.h"

#include <algorithm>

namespace veltrona::cli {

namespace {

// The options end at "--"; the words after it are operands even when they start with "-".
std::vector<std::string>::iterator endOfOptions(std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), "--");
}

bool looksLikeOption(const std::string& word) {
    // A lone "-" is an operand, not an option.
    return word.size() > 1 && word[0] == '-';
}

} // namespace

bool takeOption(std::vector<std::string>& args, const std::string& name, std::string& value) {
    const auto end = endOfOptions(args);
    const auto it = std::find(args.begin(), end, name);
    if (it == end)
        return false;
    if (it + 1 == end)
        throw UsageError(name + " needs a value");
    value = *(it + 1);
    // Name and value are both erased. Only the first occurrence is taken, so a repeated option
    // stays behind for takeOperands to reject.
    args.erase(it, it + 2);
    return true;
}

bool takeFlag(std::vector<std::string>& args, const std::string& name) {
    const auto end = endOfOptions(args);
    const auto it = std::find(args.begin(), end, name);
    if (it == end)
        return false;
    args.erase(it);
    return true;
}

std::vector<std::string> takeOperands(std::vector<std::string>& args) {
    std::vector<std::string> operands;
    const auto end = endOfOptions(args);
    for (auto it = args.begin(); it != end; ++it) {
        if (looksLikeOption(*it))
            throw UsageError("unknown or repeated option " + *it);
        operands.push_back(*it);
    }
    if (end != args.end())
        operands.insert(operands.end(), end + 1, args.end());
    args.clear();
    return operands;
}

} // namespace veltrona::cli
