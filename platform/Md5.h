#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace veltrona {

// The MD5 digest (RFC 1321) of a byte stream: the installation check needs nothing more.
class Md5 {
public:
    using Digest = std::array<std::uint8_t, 16>;

    virtual ~Md5() = default;
    // The digest of everything `in` yields up to its end. A read error leaves `in` bad.
    virtual Digest digest(std::istream& in) const = 0;
};

// 32 hexadecimal digits "0"-"9", "A"-"F", high nibble first, bytes in digest order.
std::string Md5Hex(const Md5::Digest& digest);

// The checksum of a file's whole content as Md5Hex writes it. Throws FileError when the file is
// missing, cannot be opened or cannot be read to its end.
std::string FileMd5(const Md5& md5, const std::filesystem::path& file);

} // namespace veltrona
