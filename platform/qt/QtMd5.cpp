/*
 * Hashes a stream in 64 KiB blocks and copies at most 16 bytes of the result into a zeroed digest.
 */
#include "platform/qt/QtMd5.h"

#include <QByteArrayView>
#include <QCryptographicHash>

#include <algorithm>
#include <istream>
#include <vector>

namespace veltrona {

Md5::Digest QtMd5::digest(std::istream& in) const {
    QCryptographicHash hash(QCryptographicHash::Md5);
    std::vector<char> block(64 * 1024);
    while (true) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        // gcount includes the partial last block read before end of file, and the loop ends once
        // the stream reports failure.
        const std::streamsize n = in.gcount();
        if (n > 0)
            hash.addData(QByteArrayView(block.data(), static_cast<qsizetype>(n)));
        if (!in)
            break;
    }
    const QByteArray result = hash.result();
    Digest out{};
    std::copy_n(reinterpret_cast<const std::uint8_t*>(result.constData()),
                std::min<qsizetype>(result.size(), 16), out.begin());
    return out;
}

} // namespace veltrona
