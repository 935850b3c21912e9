/*
 * Checks PRMValidateTools phone and email validation. The instance method validatePhoneNumber
 * records a reason in phoneNumberError when it fails. The static isValidPhoneNumber must agree
 * with validatePhoneNumber on every case.
 */
#include "data/PRMValidateTools.h"

#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

namespace prm_validate_tools_test {

TEST(PRMValidateToolsTest, PhoneNumbersAndTheThreeReasons) {
    tk::TestEnvironment env;
    struct Case {
        std::optional<std::string> text;
        bool valid;
        const char* reason;
    };
    // The valid cases are eleven ASCII digits starting 139, 147, 150, 159 or 180; 154, 146 and 170
    // are rejected. Ten or twelve digits give the length reason, and empty text or no text at all
    // gives the empty reason.
    const Case cases[] = {
        {"13912345678", true, ""},
        {"14712345678", true, ""},
        {"15012345678", true, ""},
        {"15912345678", true, ""},
        {"18012345678", true, ""},
        {"15412345678", false, "该号码是无效号码"},
        {"14612345678", false, "该号码是无效号码"},
        {"17012345678", false, "该号码是无效号码"},
        {"1391234567a", false, "该号码是无效号码"},
        {"１３９１２３４５６７８", false, "该号码是无效号码"}, // full-width digits are no number
        {"1391234567", false, "号码位数不正确"},
        {"139123456789", false, "号码位数不正确"},
        {"", false, "手机号不能为空"},
        {std::nullopt, false, "手机号不能为空"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("(nil)"));
        // A fresh tools object for each case keeps an earlier error text from showing through.
        auto tools = PRMValidateTools::create();
        EXPECT_EQ(tools->validatePhoneNumber(c.text), c.valid);
        if (!c.valid) {
            EXPECT_EQ(tools->phoneNumberError(), c.reason);
        }
        EXPECT_EQ(PRMValidateTools::isValidPhoneNumber(c.text), c.valid);
    }
}

// Accepted addresses may use "+", "%" and "_" in the local part and a four-letter last label. A
// one-letter or five-letter last label, a missing "@", a leading space and empty text are all
// rejected.
TEST(PRMValidateToolsTest, EmailAddresses) {
    tk::TestEnvironment env;
    EXPECT_TRUE(PRMValidateTools::validateEmail("mei.lanfang+opera@example.cn"));
    EXPECT_TRUE(PRMValidateTools::validateEmail("A_1%b@sub.example.info"));
    EXPECT_FALSE(PRMValidateTools::validateEmail("no-at.example.com"));
    EXPECT_FALSE(PRMValidateTools::validateEmail("x@example.c"));
    EXPECT_FALSE(PRMValidateTools::validateEmail("x@example.comcn"));
    EXPECT_FALSE(PRMValidateTools::validateEmail(" x@example.com"));
    EXPECT_FALSE(PRMValidateTools::validateEmail(""));
}

} // namespace prm_validate_tools_test
