/*
 * Checks how a file's description travels in the attributes of an SDP message line. setInfo writes
 * a descriptor out as attributes, getInfo builds a descriptor from them, and parse_file_selector
 * does the detailed work on the selector's value, filling in a descriptor the caller supplies. The
 * tests go from the selector's grammar to the written lines, then through both directions
 * together, and end with refused input. A log capture shows where the parser stopped.
 */
#include "ovra/sip/ft_msrp/ft_sdp_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/filetransfers/ft_interfaces.h"
#include "ovra/sdp/sdp_types.h"
#include "tests/ovra/msrp/msrp_test_support.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Filetransfers::DescriptorPtr;
using Ovra::Sdp::Types::Attribute;
using Ovra::Sdp::Types::Media;
using Ovra::Sip::Msrp::getInfo;
using Ovra::Sip::Msrp::parse_file_selector;
using Ovra::Sip::Msrp::setInfo;
using Ovra::Test::LogCapture;
using Ovra::Test::Msrp::bytes;
using Ovra::Test::Msrp::str;

namespace {

SmartPtr<DescriptorPtr> descriptor() { return SmartPtr<DescriptorPtr>(new DescriptorPtr); }

// The attributes go in as given and in order, repeats included, which the tests of repeated names
// rely on.
Media messageLine(const std::vector<std::pair<std::string, std::string> >& attributes,
                  const char* type = "message") {
    Media media;
    media.setType(type);
    media.setPort(8500);
    media.setProtocol("TCP/MSRP");
    for (const auto& a : attributes)
        media.Attributes().Append(Attribute(bytes(a.first), bytes(a.second)));
    return media;
}

// An attribute without a value is shown by its name alone, with no colon, so a flag such as
// sendonly and an empty transfer id look alike here.
std::vector<std::string> attributeLines(const Media& media) {
    std::vector<std::string> out;
    for (const Attribute& a : media.Attributes())
        out.push_back(str(a.Field()) + (a.Value().isEmpty() ? "" : ":" + str(a.Value())));
    return out;
}

// Stands for a field that is still null, so the table can tell a value that was not set from an
// empty one.
const char* const kUnset = "<unset>";

std::string orUnset(const Bytes& b) { return b.isNull() ? kUnset : str(b); }

// What the parser takes and refuses, and what it keeps in either case.
TEST(FileSelector, GrammarTable) {
    // Input that breaks off inside an item is accepted and that item is left unset, as with a name
    // lacking its closing quote; a wrong byte at the same place is refused. Items may come in any
    // order and any letter case, with exactly one space between them, and a repeated item replaces
    // the earlier one. Parameters after a type are checked but not kept.
    const struct {
        const char* value;
        bool accepted;
        const char* name;
        // -1 is the value of a size that was not given.
        long long size;
        const char* type;
        // Colons between the pairs of digits are dropped and the letter case is kept. Digits count
        // in pairs, so "ABC" leaves "AB".
        const char* hash;
        // The text from the byte that stopped the parser: for "size:012" that is "012", since a
        // size may not begin with zero.
        const char* rest;  // logged after "Parsing error at: " when refused
    } cases[] = {
        {"name:\"a.txt\" size:12 type:text/plain hash:sha-1:AB:CD", true, "a.txt", 12,
         "text/plain", "ABCD", nullptr},
        {"NAME:\"a\" Size:7 tYpE:image/png HASH:sha-1:0a:1B", true, "a", 7, "image/png", "0a1B",
         nullptr},
        {"hash:sha-1:abcd type:x/y size:3 name:\"n\"", true, "n", 3, "x/y", "abcd", nullptr},
        {"", true, kUnset, -1, kUnset, kUnset, nullptr},
        {"size:5 ", true, kUnset, 5, kUnset, kUnset, nullptr},
        {"size:0", false, kUnset, -1, kUnset, kUnset, "0"},
        {"size:012", false, kUnset, -1, kUnset, kUnset, "012"},
        {"size:1  type:a/b", false, kUnset, 1, kUnset, kUnset, " type:a/b"},
        {" size:1", false, kUnset, -1, kUnset, kUnset, " size:1"},
        {"size:1 size:2", true, kUnset, 2, kUnset, kUnset, nullptr},
        {"size:-1", false, kUnset, -1, kUnset, kUnset, "-1"},
        {"type:text/plain;charset=\"utf-8\" size:4", true, kUnset, 4, "text/plain", kUnset,
         nullptr},
        {"type:text/plain;charset=utf-8", false, kUnset, -1, "text/plain", kUnset, "utf-8"},
        {"type:text/", true, kUnset, -1, kUnset, kUnset, nullptr},
        {"type:text/ size:1", false, kUnset, -1, kUnset, kUnset, " size:1"},
        {"type:a/b;p=\"%zz\"", false, kUnset, -1, "a/b", kUnset, "zz\""},
        {"hash:sha-1:AB:CD:EF", true, kUnset, -1, kUnset, "ABCDEF", nullptr},
        {"hash:sha-1:ABCDEF", true, kUnset, -1, kUnset, "ABCDEF", nullptr},
        {"hash:sha-1:AB:CDEF", true, kUnset, -1, kUnset, "ABCDEF", nullptr},
        {"hash:md5:0123", true, kUnset, -1, kUnset, "0123", nullptr},
        {"hash:sha-1:AB: size:1", false, kUnset, -1, kUnset, kUnset, " size:1"},
        {"hash:sha-1:AB::CD", false, kUnset, -1, kUnset, kUnset, ":CD"},
        {"hash:sha-1:ABC", true, kUnset, -1, kUnset, "AB", nullptr},
        {"hash:sha-1:", true, kUnset, -1, kUnset, kUnset, nullptr},
        {"hash:sha-1:GG", false, kUnset, -1, kUnset, kUnset, "GG"},
        {"name:\"%22q%25\"", true, "\"q%", -1, kUnset, kUnset, nullptr},
        {"name:\"a+b c\"", true, "a+b c", -1, kUnset, kUnset, nullptr},
        {"name:\"50%\"", false, kUnset, -1, kUnset, kUnset, "\""},
        {"name:\"%4\"", false, kUnset, -1, kUnset, kUnset, "\""},
        {"name:\"\"", false, kUnset, -1, kUnset, kUnset, "\""},
        {"name:\"cut", true, kUnset, -1, kUnset, kUnset, nullptr},
        {"name:\"a\"size:1", false, "a", -1, kUnset, kUnset, "size:1"},
        {"name:\"\xc3\xa9t\xc3\xa9\"", true, "\xc3\xa9t\xc3\xa9", -1, kUnset, kUnset, nullptr},
        // The log shows each byte outside ASCII as "?".
        {"type:t\xc3\xa9/x", false, kUnset, -1, kUnset, kUnset, "?" "?/x"},
        {"size:9 bogus:1", false, kUnset, 9, kUnset, kUnset, "bogus:1"},
        {"name:\"a\" size:2 type:c/d hash:sha-1:AB x", false, "a", 2, "c/d", "AB", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // A capture for each row, so an error logged by an earlier value cannot satisfy or spoil
        // this one.
        LogCapture log;
        SmartPtr<DescriptorPtr> d = descriptor();
        EXPECT_EQ(parse_file_selector(bytes(c.value), d), c.accepted);
        // The fields are compared for refused values too: what was read before the error stays.
        // "size:9 bogus:1" is refused and still leaves 9, so a caller has to go by the result and
        // not by the fields.
        EXPECT_EQ(orUnset(d->name), c.name);
        EXPECT_EQ(d->size, c.size);
        EXPECT_EQ(orUnset(d->type), c.type);
        EXPECT_EQ(orUnset(d->hash), c.hash);
        if (c.rest)
            EXPECT_TRUE(log.contains(std::string("Parsing error at: ") + c.rest))
                << (log.messages().empty() ? "" : log.messages().back());
        else
            EXPECT_FALSE(log.contains("Parsing error at: "));
    }
}

TEST(FileSelector, RefusesANameWithALineBreakOrZeroByte) {
    // The third value needs its length of 10 spelled out, because the zero byte would otherwise
    // end it after the "a".
    for (const std::string& value : {std::string("name:\"a\nb\""), std::string("name:\"a\rb\""),
                                    std::string("name:\"a\0b\"", 10)}) {
        SmartPtr<DescriptorPtr> d = descriptor();
        EXPECT_FALSE(parse_file_selector(bytes(value), d));
        // The name is stored once it is complete, so no first half is left behind.
        EXPECT_TRUE(d->name.isNull());
    }
}

TEST(FileSelector, NoDescriptorIsRefused) {
    // The selector itself is valid, so the missing descriptor alone causes the refusal.
    EXPECT_FALSE(parse_file_selector("size:1", SmartPtr<DescriptorPtr>()));
}

TEST(FileTransferAttributes, SetInfoWritesEveryItemInOrder) {
    const struct {
        const char* name;
        long long size;
        const char* type;
        const char* hash;
        const char* id;
        bool render;
        // The attributes expected after the one the media line already had, in the order they are
        // written.
        std::vector<std::string> lines;
    } cases[] = {
        {"a.txt", 1234, "text/plain", "0123456789abcdef0123456789abcdef01234567", "t1", false,
         {"file-selector:name:\"a.txt\" size:1234 type:text/plain "
          "hash:sha-1:01:23:45:67:89:ab:cd:ef:01:23:45:67:89:ab:cd:ef:01:23:45:67",
          "file-transfer-id:t1"}},
        {"p.png", -1, "image/png", "", "t2", true,
         {"file-selector:name:\"p.png\" size:-1 type:image/png hash:sha-1:",
          "file-transfer-id:t2", "file-disposition:render"}},
        {"q\"%\r\n", 5, "a/b", "ABC", "", false,
         {"file-selector:name:\"q%22%25%0D%0A\" size:5 type:a/b hash:sha-1:AB",
          "file-transfer-id"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmartPtr<DescriptorPtr> d = descriptor();
        d->name = c.name;
        d->size = c.size;
        d->type = c.type;
        d->hash = c.hash;
        d->id = c.id;
        d->render = c.render;
        // Starts with one attribute to show that setInfo adds behind what is there and replaces
        // nothing.
        Media media = messageLine({{"sendonly", ""}});
        setInfo(d, media);
        std::vector<std::string> expected{"sendonly"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(attributeLines(media), expected);
    }
}

TEST(FileTransferAttributes, SetInfoOfEmptyDescriptorStillWritesFourItems) {
    Media media = messageLine({});
    // Unset fields still leave their labels in the selector, an unset id gives the attribute
    // without a value, and with render off no disposition is written.
    setInfo(descriptor(), media);
    EXPECT_EQ(attributeLines(media),
              (std::vector<std::string>{"file-selector:name:\"\" size:-1 type: hash:sha-1:",
                                        "file-transfer-id"}));
}

TEST(FileTransferAttributes, WrittenSelectorReadsBack) {
    // Each name holds something that could upset the quoted form: quotes, backslashes, a text that
    // looks like an escape, double spaces, bytes that are not valid UTF-8, and a zero byte with a
    // line break. The parser refuses the last of these when they come raw, so this round trip
    // depends on setInfo escaping them.
    const std::string names[] = {
        "report.pdf",
        "say \"hi\".txt",
        "back\\slash\\",
        "100% done %41",
        "with  two spaces ",
        "caf\xc3\xa9 \x80\xff.bin",
        std::string("nul\0byte\r\n", 11),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        SmartPtr<DescriptorPtr> d = descriptor();
        d->name = bytes(name);
        // Larger than 32 bits can hold, so a size cut down on either way would not compare equal.
        d->size = 9876543210LL;
        d->type = "application/octet-stream";
        // Forty digits, written as twenty pairs with colons and read back without them, still in
        // uppercase.
        d->hash = "A94A8FE5CCB19BA61C4C0873D391E987982FBBD3";
        d->id = "Kq3mL0";
        Media media = messageLine({{"sendonly", ""}});
        setInfo(d, media);

        const SmartPtr<DescriptorPtr> back = getInfo(media);
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(str(back->name), name);
        EXPECT_EQ(back->size, d->size);
        EXPECT_EQ(str(back->type), str(d->type));
        EXPECT_EQ(str(back->hash), str(d->hash));
        EXPECT_EQ(str(back->id), str(d->id));
        // Comes from the sendonly attribute put on the line beforehand; the descriptor's own
        // direction was not set.
        EXPECT_EQ(back->direction, 1);
        EXPECT_FALSE(back->render);
    }
}

TEST(FileTransferAttributes, GetInfoReadsOnlyMessageLinesAttributesByExactName) {
    // The selector would be valid on a message line, so the media type alone makes the result
    // null.
    const Media audio = messageLine({{"file-selector", "size:1"}}, "audio");
    EXPECT_TRUE(getInfo(audio).isNull());

    // A message line without file attributes still gives a descriptor, with everything unset. A
    // null result therefore does not mean that no file was described, and callers have to look at
    // the fields.
    const SmartPtr<DescriptorPtr> plain = getInfo(messageLine({}));
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(plain->direction, 0);
    EXPECT_TRUE(plain->name.isNull());
    EXPECT_TRUE(plain->type.isNull());
    EXPECT_TRUE(plain->hash.isNull());
    EXPECT_TRUE(plain->id.isNull());
    EXPECT_TRUE(plain->disposition.isNull());
    EXPECT_EQ(plain->size, -1);
    EXPECT_FALSE(plain->render);

    // Later attributes win: the id ends as "y", and recvonly replaces the direction that sendonly
    // gave, 1 by 2. The sendrecv behind it changes nothing.
    const SmartPtr<DescriptorPtr> d = getInfo(messageLine({{"sendonly", ""},
                                                           {"File-Selector", "size:1"},
                                                           {"file-disposition", "attachment"},
                                                           {"file-transfer-id", "x"},
                                                           {"recvonly", ""},
                                                           {"sendrecv", ""},
                                                           {"file-selector", "size:3"},
                                                           {"file-transfer-id", "y"}}));
    ASSERT_FALSE(d.isNull());
    EXPECT_EQ(d->size, 3);
    EXPECT_EQ(str(d->disposition), "attachment");
    EXPECT_FALSE(d->render);
    EXPECT_EQ(str(d->id), "y");
    EXPECT_EQ(d->direction, 2);

    const SmartPtr<DescriptorPtr> render = getInfo(messageLine({{"file-disposition", "render"}}));
    ASSERT_FALSE(render.isNull());
    EXPECT_EQ(str(render->disposition), "render");
    // Reading puts the word in disposition and leaves the flag off, so code that handles a
    // received descriptor has to look at the text.
    EXPECT_FALSE(render->render);
}

TEST(FileTransferAttributes, RefusedSelectorGivesNoDescriptorAndLogs) {
    LogCapture log;
    // The type after the bad size would be valid, but one refused item discards the whole
    // descriptor.
    EXPECT_TRUE(getInfo(messageLine({{"file-selector", "size:0 type:a/b"}})).isNull());
    EXPECT_TRUE(log.contains("Parsing error at: 0 type:a/b"));
    EXPECT_TRUE(log.contains("Did not parse file selector"));
    // Stays false when the message is not found at all, so the check below covers both its
    // presence and its level.
    bool infoLevel = false;
    for (const auto& line : log.lines())
        if (line.message.find("Did not parse file selector") != std::string::npos)
            infoLevel = line.level == LogCapture::info();
    EXPECT_TRUE(infoLevel);
}

}  // namespace
