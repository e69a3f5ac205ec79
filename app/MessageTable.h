#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace veltrona {

class Trace;

// The 200 numbered user-visible texts. Message n of the texts is Message(n); numbers outside
// 1..200 read as the empty text.
//
// The upload cycle reads the table on its own thread while the window thread may load another
// language. Set changes the table in place and is for its owner before any other thread reads it;
// Publish replaces all texts at once, so a reader sees either the old texts or the new ones. Texts
// a reader holds stay valid: replaced versions are kept for the table's life (a language load is
// a rare user action, so they stay few).
class MessageTable {
public:
    static constexpr int Size = 200;

    MessageTable();
    MessageTable(const MessageTable& other);
    // Publishes the other table's texts.
    MessageTable& operator=(const MessageTable& other);
    ~MessageTable();

    const std::string& Message(int n) const;
    void Set(int n, std::string text);
    // Messages 1..114 get the built-in defaults, 115..120 are emptied. Traces
    // "flinished language file defaults".
    void SetDefaultMessages(Trace& trace);
    // Replaces every text with the other table's in one step.
    void Publish(const MessageTable& from);

private:
    using Texts = std::array<std::string, Size + 1>;
    std::vector<std::unique_ptr<Texts>> versions_;
    std::atomic<Texts*> current_{nullptr};
};

} // namespace veltrona
