/*
 * Turns an MD5 digest into upper-case hex and computes a file's checksum. The file is checked in
 * turn for existing, opening and reading, and each of those failures throws a FileError.
 */
#include "platform/Md5.h"

#include "platform/FileError.h"

#include <fstream>
#include <system_error>

namespace veltrona {

std::string Md5Hex(const Md5::Digest& digest) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(32);
    for (const std::uint8_t b : digest) {
        // Example: the byte 0x3C gives hex[3] and hex[12], "3C".
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 15]);
    }
    return out;
}

std::string FileMd5(const Md5& md5, const std::filesystem::path& file) {
    std::error_code ec;
    // The error_code overload makes an inaccessible path count as not found instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec))
        throw FileError(file, "not found");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw FileError(file, "cannot be opened");
    const Md5::Digest digest = md5.digest(in);
    // Only bad() counts as an error: reaching the end sets eof and fail, which is the normal
    // finish.
    if (in.bad())
        throw FileError(file, "cannot be read");
    return Md5Hex(digest);
}

} // namespace veltrona
