#pragma once
// Internal to the Firebird layer: owning handles of the client library's reference-counted objects
// (attachments, transactions, statements, cursors, blobs, metadata). A handle releases its
// reference on every path; FbApi.h's `finish` ends the object on the server first.
#include <memory>

namespace auditra::fb {

struct Releaser {
    template <typename T>
    void operator()(T* p) const
    {
        p->release();
    }
};
struct Disposer {
    template <typename T>
    void operator()(T* p) const
    {
        p->dispose();
    }
};
template <typename T>
using Ref = std::unique_ptr<T, Releaser>;
template <typename T>
using Owned = std::unique_ptr<T, Disposer>;

} // namespace auditra::fb
