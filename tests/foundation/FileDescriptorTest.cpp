#include "platform/foundation/FileDescriptor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace file_descriptor_test {

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// Closes at the end of its scope, once, whichever owner it was handed to.
TEST(FileDescriptor, ClosesOnceWhereverItWasMoved) {
    const int raw = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(raw, 0);
    {
        pf::FileDescriptor first(raw);
        pf::FileDescriptor second(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(second.get(), raw);
        pf::FileDescriptor third;
        third = std::move(second);
        EXPECT_TRUE(isOpen(raw));
    }
    EXPECT_FALSE(isOpen(raw));
}

TEST(FileDescriptor, CloseReportsAndLeavesNothingToCloseAgain) {
    pf::FileDescriptor none;
    EXPECT_TRUE(none.close());
    EXPECT_FALSE(pf::FileDescriptor(::open("/nonexistent/file", O_RDONLY)));

    const int raw = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    pf::FileDescriptor fd(raw);
    EXPECT_TRUE(fd.close());
    EXPECT_FALSE(fd);
    EXPECT_FALSE(isOpen(raw));
    EXPECT_TRUE(fd.close());

    pf::FileDescriptor released(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    const int kept = released.release();
    EXPECT_FALSE(released);
    EXPECT_TRUE(isOpen(kept));
    ::close(kept);
}

} // namespace file_descriptor_test
