#pragma once

#include "platform/Md5.h"

namespace veltrona {

// MD5 on QCryptographicHash, read in blocks so a large executable never sits in memory whole.
class QtMd5 : public Md5 {
public:
    Digest digest(std::istream& in) const override;
};

} // namespace veltrona
