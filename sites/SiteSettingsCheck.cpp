/*
 * Checks and corrects a site's failed-patrol settings, all held as text. CheckSiteSettings parses
 * them with SettingNumber and timeOf and reports which fields are red and whether programming
 * stays enabled. AutoCorrectSiteSettings rewrites them into passing values and then calls
 * CopyMondayToAllDays. For type 0 the check reports nothing and the correction only copies
 * Monday's times.
 */
#include "sites/SiteSettingsCheck.h"

namespace veltrona {

namespace {

std::string padded(std::string s, std::size_t width) {
    while (s.size() < width)
        s.insert(s.begin(), '0');
    return s;
}

std::string threeDigits(int n) {
    return padded(std::to_string(n), 3);
}

struct Time {
    int hour = -1;
    int minute = -1;
};

// "hhhmm" with digits around the "h"; hour -1 when the text is not such a time.
Time timeOf(const std::string& text) {
    // Example: "07h30" gives 7 and 30; " 7h30" is refused for its leading blank, which
    // SettingNumber alone would trim.
    if (text.size() != 5 || text[2] != 'h')
        return {};
    const int h = SettingNumber(text.substr(0, 2));
    const int m = SettingNumber(text.substr(3, 2));
    if (h < 0 || m < 0 || text[0] == ' ' || text[3] == ' ')
        return {};
    return {h, m};
}

std::string timeText(int hour, int minute) {
    return padded(std::to_string(hour), 2) + "h" + padded(std::to_string(minute), 2);
}

bool singleTimeOk(const std::string& text) {
    const Time t = timeOf(text);
    return t.hour >= 1 && t.hour <= 24 && t.minute == 0;
}

std::string correctSingleTime(const std::string& text) {
    Time t = timeOf(text);
    // Example: "25h30" becomes "24h00", "00h15" becomes "01h00", and text that is not a time
    // becomes "01h00".
    if (t.hour < 0)
        return "01h00";
    if (t.hour > 24)
        t.hour = 24;
    if (t.hour == 0)
        t.hour = 1;
    return timeText(t.hour, 0);
}

// Raises to the next multiple of `step` unless that needs a fourth digit, then lowers.
int nextMultiple(int n, int step) {
    // Example with step 15: 37 becomes 45 and 45 stays; 995 would become 1005, so it is lowered to
    // 990.
    if (n % step == 0)
        return n;
    const int up = n - n % step + step;
    return up > 999 ? n - n % step : up;
}

} // namespace

int SettingNumber(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return -1;
    const auto last = text.find_last_not_of(' ');
    const std::string digits = text.substr(first, last - first + 1);
    // Nine digits at most keep the value below int's limit. Inner blanks, signs and all-blank text
    // give -1.
    if (digits.size() > 9)
        return -1;
    int n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

SettingsCheck CheckSiteSettings(const SiteSettings& s) {
    SettingsCheck c;
    const int type = s.failedPatrolType;
    if (type == 1 || type == 2) {
        c.programEnabled = true;
        // Each failure warns, but only a blocking one turns programming off, so a bad baton count
        // alone leaves it on.
        const auto fail = [&c](bool& field, bool block) {
            field = true;
            c.warn = true;
            if (block)
                c.programEnabled = false;
        };
        const int round = SettingNumber(s.roundTime);
        if (round < 0 || round % 15 != 0 || round == 0)
            fail(c.roundRed, true);
        const int rest = SettingNumber(s.restTime);
        // Single: the rest must be zero and read "000" once padded, so "0" passes. Multiple: any
        // multiple of 5 except 5, so 0 and 10 pass.
        const bool restOk = type == 1 ? rest == 0 && padded(s.restTime, 3) == "000"
                                      : rest >= 0 && rest % 5 == 0 && rest != 5;
        if (!restOk)
            fail(c.restRed, true);
        const bool startOk =
            type == 1 ? singleTimeOk(s.startTime(0)) : s.startTime(0) == s.finishTime(0);
        const bool finishOk =
            type == 1 ? singleTimeOk(s.finishTime(0)) : s.finishTime(0) == s.startTime(0);
        if (!startOk) {
            fail(c.startRed[0], true);
            c.startLabelRed = true;
        }
        if (!finishOk) {
            fail(c.finishRed[0], true);
            c.finishLabelRed = true;
        }
        const int batons = SettingNumber(s.numBatons);
        const bool batonsOk = type == 1 ? s.numBatons == "1" : batons >= 1 && batons <= 9;
        if (!batonsOk)
            fail(c.batonsRed, false);
    }
    // The other days against Monday. Programming uses Monday's times only, so a difference
    // warns but enables "Program Next Baton" again.
    if (type != 0) {
        bool startsDiffer = false;
        bool finishesDiffer = false;
        // Any one day that differs marks Tuesday to Sunday all red, not only that day.
        for (int d = 1; d < 7; ++d) {
            startsDiffer = startsDiffer || s.startTime(d) != s.startTime(0);
            finishesDiffer = finishesDiffer || s.finishTime(d) != s.finishTime(0);
        }
        for (int d = 1; d < 7; ++d) {
            c.startRed[static_cast<std::size_t>(d)] = startsDiffer;
            c.finishRed[static_cast<std::size_t>(d)] = finishesDiffer;
        }
        // This runs after the checks and sets programEnabled even when one of them cleared it. For
        // types other than 0, 1 and 2 it is the only way programming becomes enabled.
        if (startsDiffer || finishesDiffer) {
            c.warn = true;
            c.programEnabled = true;
        }
    }
    return c;
}

void CopyMondayToAllDays(SiteSettings& s) {
    for (int d = 1; d < 7; ++d) {
        s.startTime(d) = s.startTime(0);
        s.finishTime(d) = s.finishTime(0);
    }
}

SiteSettings AutoCorrectSiteSettings(SiteSettings s) {
    const int type = s.failedPatrolType;
    if (type == 1 || type == 2) {
        const int round = SettingNumber(s.roundTime);
        // Example: "040" becomes "045" and "abc" becomes "015". "000" is already a multiple of 15
        // and stays "000", so it is raised to "015" next.
        s.roundTime = round < 0 ? "015" : threeDigits(nextMultiple(round, 15));
        if (s.roundTime == "000")
            s.roundTime = "015";
        if (type == 1) {
            s.restTime = "000";
            s.startTime(0) = correctSingleTime(s.startTime(0));
            s.finishTime(0) = correctSingleTime(s.finishTime(0));
            s.numBatons = "1";
        } else {
            const int rest = SettingNumber(s.restTime);
            s.restTime = rest < 0 ? "010" : threeDigits(nextMultiple(rest, 5));
            // A rest of 1 to 5 ends as 5, which the check refuses, so it drops to "000".
            if (s.restTime == "005")
                s.restTime = "000";
            // Unequal or unreadable Monday times both become "01h00", which the multiple-type
            // check accepts.
            if (s.startTime(0) != s.finishTime(0) || timeOf(s.startTime(0)).hour < 0) {
                s.startTime(0) = "01h00";
                s.finishTime(0) = "01h00";
            }
            const int batons = SettingNumber(s.numBatons);
            // Counts above 9 drop to 9; 0 or unreadable text becomes "1".
            s.numBatons = batons < 0 ? "1" : std::to_string(batons > 9 ? 9 : batons);
            if (batons <= 0)
                s.numBatons = "1";
        }
    }
    CopyMondayToAllDays(s);
    return s;
}

} // namespace veltrona
