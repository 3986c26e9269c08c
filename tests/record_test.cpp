// The parameter record's two banks and their copies to and from pp.
#include "link/record.h"

#include <gtest/gtest.h>

namespace {

// Each word holds 1000 plus its index, so a copied value names its source: 1018 can only be word
// 18.
void numberRecord()
{
    for (int i = 0; i < kRecordWords; ++i)
        parameter[i] = (unsigned short)(1000 + i);
}

} // namespace

TEST(RecordCopies, BankZeroIsWordsThreeToSeventeen)
{
    numberRecord();
    CopyVarsToPP(0);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(pp[i], 1003 + i);
}

TEST(RecordCopies, AnyOtherBankNumberSelectsBankOneWithoutWord29)
{
    for (int bank : {1, 2, -1, 7}) {
        numberRecord();
        // A marker outside the 15 copied words; it must survive every copy.
        pp[15] = 0x5A5A;
        CopyVarsToPP(bank);
        for (int i = 0; i <= 10; ++i)
            EXPECT_EQ(pp[i], 1018 + i) << "bank " << bank << " word " << i;
        EXPECT_EQ(pp[10], parameter[kRecDynThreshold + 10]);
        EXPECT_EQ(pp[11], parameter[kRecSlopeLow]);
        // Word 29 is skipped, so the offset grows by one here: pp[11] holds word 30, which is
        // 1030.
        for (int i = 11; i < 15; ++i)
            EXPECT_EQ(pp[i], 1019 + i);
        for (int i = 0; i < 15; ++i)
            EXPECT_NE(pp[i], parameter[kRecUnused]);
        EXPECT_EQ(pp[15], 0x5A5A);
    }
}

TEST(RecordCopies, BankRoundTripLeavesWord29AndTheLastPayloadWord)
{
    numberRecord();
    // Values from 40000 up cannot be confused with the record's own 1000 to 1033, and they need
    // all 16 bits unsigned.
    for (int i = 0; i < 16; ++i)
        pp[i] = (unsigned short)(40000 + i);
    CopyPPtoVars(1);
    EXPECT_EQ(parameter[kRecUnused], 1029);
    EXPECT_EQ(parameter[kRecDynThreshold], 40000);
    EXPECT_EQ(parameter[kRecDynThreshold + 10], 40010);
    EXPECT_EQ(parameter[kRecSlopeLow], 40011);
    EXPECT_EQ(parameter[kRecOffsetHigh], 40014);
    EXPECT_EQ(parameter[kRecModeSwitch], 1017) << "bank 0 untouched";
    // Cleared so that the values checked below can only come from the record; pp[15] stays 0
    // because neither direction carries it.
    for (int i = 0; i < 16; ++i)
        pp[i] = 0;
    CopyVarsToPP(1);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(pp[i], 40000 + i);
    EXPECT_EQ(pp[15], 0);
}

TEST(RecordCopies, ThirtyTwoBitSlopeTravelsLowWordFirst)
{
    // 70000 is 1 * 65536 + 4464, so the high word is 1 and the low word 0x1170.
    SetStoredSlope(70000); // 0x11170
    EXPECT_EQ(parameter[kRecSlopeLow], 0x1170);
    EXPECT_EQ(parameter[kRecSlopeHigh], 0x0001);
    CopyVarsToPP(1);
    EXPECT_EQ(pp[11], 0x1170);
    EXPECT_EQ(pp[12], 0x0001);
    CopyPPtoVars(1);
    EXPECT_EQ(StoredSlope(), 70000u);
}
