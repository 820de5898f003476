/*
 * Checks capitalizeWords on Latin, Greek and Cyrillic text and isValidEmail on addresses that
 * differ in one rule each.
 */
#include <gtest/gtest.h>

#include "core/email_address.h"
#include "core/text_case.h"

namespace kelvora {
namespace {

TEST(TextRulesTest, CapitalizeWordsUppersTheFirstLetterAndLowersTheRest) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A word starting with a digit keeps it and lowers the letters after it, so "1st PLACE" becomes
  // "1st Place".
  for (const Case c : {Case{"alice martin", "Alice Martin"}, Case{"aLICE de la CRUZ", "Alice De La Cruz"},
                       Case{"DINE IN", "Dine In"}, Case{"  two  spaces ", "  Two  Spaces "}, Case{"", ""},
                       Case{"émile ZOLA", "Émile Zola"}, Case{"ÉLODIE", "Élodie"}, Case{"ωμέγα ΑΛΦΑ", "Ωμέγα Αλφα"},
                       Case{"иван ПЕТРОВ", "Иван Петров"}, Case{"1st PLACE", "1st Place"}}) {
    EXPECT_EQ(capitalizeWords(c.in), c.out) << c.in;
  }
}

TEST(TextRulesTest, EmailAddressesAreWellFormedInEitherCase) {
  struct Case {
    const char* text;
    bool valid;
  };
  // A domain must contain a dot, with no empty label, trailing dot, underscore or label starting
  // or ending with a hyphen; the part before the at sign accepts dots, plus, apostrophe and
  // underscore but no space.
  for (const Case c :
       {Case{"owner@kelvora-demo.test", true}, Case{"OWNER@KELVORA-DEMO.TEST", true}, Case{"a.b+c@x.co.uk", true},
        Case{"o'neil_1@mail.example.com", true}, Case{"owner@localhost", false}, Case{"owner.test", false},
        Case{"owner@@x.test", false}, Case{"", false}, Case{"@x.test", false}, Case{"owner@-x.test", false},
        Case{"owner@x-.test", false}, Case{"owner@x..test", false}, Case{"owner@x.test.", false},
        Case{"own er@x.test", false}, Case{"owner@x_y.test", false}}) {
    EXPECT_EQ(isValidEmail(c.text), c.valid) << c.text;
  }
  // A domain label of 63 characters passes and one of 64 fails.
  const std::string label63(63, 'a');
  EXPECT_TRUE(isValidEmail("o@" + label63 + ".test"));
  EXPECT_FALSE(isValidEmail("o@" + label63 + "a.test"));
}

}  // namespace
}  // namespace kelvora
