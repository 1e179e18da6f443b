// The stream codec: the client's three messages byte for byte, the framing of control messages
// (whole, split, joined, and the lengths and markers that end a connection), the control
// elements, base64 and the frame datagrams and lab documents.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/strings.h"
#include "realtime/stream_protocol.h"

namespace kw::realtime {
namespace {

// Text goes into the stream codec, and the bytes, texts, elements or records that come out are
// compared with written-out expectations. Framed messages come from the encoder or from this
// helper, which writes a length and a marker, bad ones included, as two big-endian words; a second
// helper feeds them piecemeal to the stateful message reader. Frames are tested in two steps: a
// datagram's base64 result gives a lab document, and a lab document's markers become target
// records. Both steps have a one-pass and a tree-based reader, which must give the same answer.
// The tests share no state, so their order does not matter.
std::string Header(uint32_t length, uint32_t marker = kStreamFrameMarker) {
  std::string bytes;
  for (const uint32_t word : {length, marker})
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((word >> shift) & 0xFF);
  return bytes;
}

TEST(StreamMessages, TheClientsThreeMessagesByteForByte) {
  // The whole text is compared, so the order of the attributes, the blank before "/>" and the
  // empty environment attribute are all part of the contract. An attribute with an empty value is
  // still written; an empty name, as the pairs below show, is what ends a list.
  EXPECT_EQ(ConnectMessageText(),
            "<acquire3d from=\"client\"><connect protocol=\"Biofeedback\" name=\"Kestrova\" version=\"5.0.0.13\" "
            "date=\"24-Jul-2013\" environment=\"\" /></acquire3d>");
  EXPECT_EQ(SystemsAnswerText(),
            "<acquire3d from=\"client\" status=\"ok\"><systemsset><system name=\"NDI First Principles\" "
            "/></systemsset></acquire3d>");
  EXPECT_EQ(PipelineAnswerText(kServerPipelineScript),
            "<acquire3d from=\"client\" status=\"ok\"><pipelineset "
            "value=\"Compute_Model_Based_Data/RESULT_NAME=LABDATA/FUNCTION=CLIENT_SYSTEM;\" /></acquire3d>");
  // Values are escaped, and the list of pairs ends at the first without a name.
  EXPECT_EQ(BuildXmlTag(TagKind::Empty, "e", {{"a", "x<&>\"y"}, {"", "z"}, {"b", "c"}}),
            "<e a=\"x&lt;&amp;&gt;&quot;y\" />");
  // An end tag drops the pairs it is given, since XML allows no attributes there.
  EXPECT_EQ(BuildXmlTag(TagKind::End, "e", {{"a", "b"}}), "</e>");
}

// The length in the header counts its own 8 bytes: 131071 characters of text give 131071 + 8 =
// 131079, the largest length written. One more character is refused before the output is touched,
// so a caller's string survives a failed call.
TEST(StreamMessages, TheLongestTextGoesOutAndOneMoreIsRefused) {
  std::string out = "unchanged";
  EXPECT_FALSE(EncodeStreamMessage(std::string(131072, 'a'), out));
  EXPECT_EQ(out, "unchanged");
  ASSERT_TRUE(EncodeStreamMessage(std::string(131071, 'a'), out));
  EXPECT_EQ(out.substr(0, 8), Header(131079));
  // Header() takes its marker from the same constant as the codec, so the line above would pass
  // with any marker value. These literal bytes fix the value itself and its byte order.
  EXPECT_EQ(out.substr(4, 4), std::string("\x42\xF8\x7D\x89", 4));
  EXPECT_EQ(out.size(), 131079u);
}

// The reader fed in chunks of the given size: the texts it gives and whether it ended in error.
struct ReadOutcome {
  std::vector<std::string> texts;
  // Set when the reader reports an error; the texts given before it stay in the list, so a case
  // can expect good messages and an error together.
  bool error = false;
};
// Drains the reader after each chunk, because one chunk may complete several messages or none. The
// reader lives across the chunks and so has to hold an unfinished message between them. A chunk
// size of 0 would never advance and would loop forever.
ReadOutcome ReadInChunks(const std::string& bytes, size_t chunk) {
  StreamMessageReader reader;
  ReadOutcome outcome;
  for (size_t at = 0; at < bytes.size(); at += chunk) {
    // The last chunk may be short: the 45-byte and the 8-byte message together are 53 bytes, which
    // in chunks of 5 leaves 3 for the end.
    reader.Append(bytes.data() + at, std::min(chunk, bytes.size() - at));
    std::string text;
    // Next is called until it asks for more bytes. An empty text is a real message here, so the
    // status decides and not the content of the text.
    for (StreamMessageReader::Status s; (s = reader.Next(text)) != StreamMessageReader::Status::NeedMore;) {
      if (s == StreamMessageReader::Status::Error) {
        outcome.error = true;
        // Leaves at the first error, as Next would go on answering Error and this loop would not
        // end.
        return outcome;
      }
      outcome.texts.push_back(text);
    }
  }
  return outcome;
}

TEST(StreamMessages, TheReaderGivesWholeMessagesWhateverTheChunksAndStopsAtABadHeader) {
  std::string one, two;
  EncodeStreamMessage("<acquire3d><systemsget /></acquire3d>", one);
  EncodeStreamMessage("", two);
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> texts;
    bool error;
  };
  // The bad headers sit right at the limits: 7 is one below the header's own size and 131080 one
  // above the longest message. The wrong marker differs from the right one in its last bit, and
  // its length 12 fits the 8 header bytes plus "abcd", so the marker alone is at fault; the valid
  // message behind it must not come out. The garbage fails as a length already, since the letters
  // "GET " read as a big-endian number lie far above the limit.
  const std::vector<Case> cases = {
      {"two messages at once", one + two, {"<acquire3d><systemsget /></acquire3d>", ""}, false},
      {"a message cut off", one.substr(0, one.size() - 1), {}, false},
      {"a length below the header", Header(7) + "x", {}, true},
      {"a length above the longest", Header(131080), {}, true},
      {"a wrong marker after a good message", one + Header(12, 0x42F87D88) + "abcd" + two,
       {"<acquire3d><systemsget /></acquire3d>"}, true},
      {"garbage", std::string("GET / HTTP/1.1\r\n\r\n"), {}, true},
  };
  for (const Case& c : cases) {
    // Chunks of 1 split the header and its words, chunks of 5 put borders inside both header and
    // text, and 4096 hands over each case in one piece. The outcome must not depend on which it
    // is.
    for (const size_t chunk : {size_t{1}, size_t{5}, size_t{4096}}) {
      const ReadOutcome outcome = ReadInChunks(c.bytes, chunk);
      EXPECT_EQ(outcome.texts, c.texts) << c.name << ", chunks of " << chunk;
      EXPECT_EQ(outcome.error, c.error) << c.name << ", chunks of " << chunk;
    }
  }
  // After an error the reader takes nothing more until it is reset.
  StreamMessageReader reader;
  // The temporary string is gone after this statement while Next reads the bytes later, so this
  // relies on Append keeping its own copy.
  reader.Append(Header(3).data(), 8);
  std::string text;
  EXPECT_EQ(reader.Next(text), StreamMessageReader::Status::Error);
  reader.Append(one.data(), one.size());
  EXPECT_EQ(reader.Next(text), StreamMessageReader::Status::Error);
  // Reset has to drop the bytes held as well as the error: the bad header left in front would make
  // the next message fail again.
  reader.Reset();
  reader.Append(one.data(), one.size());
  EXPECT_EQ(reader.Next(text), StreamMessageReader::Status::Message);
}

TEST(StreamMessages, ControlElementsAndTheirPorts) {
  // Gives -1 unless the message yields exactly one connect element. That keeps "no element" apart
  // from port 0, which stands for an element without a usable port.
  const auto port = [](const std::string& attribute) {
    const std::vector<ControlElement> e = ParseControlMessage("<acquire3d><connect " + attribute + " /></acquire3d>");
    return e.size() == 1 && e[0].kind == ControlElement::Connect ? static_cast<int>(e[0].port) : -1;
  };
  EXPECT_EQ(port("broadcastport=\"12100\""), 12100);
  EXPECT_EQ(port("BroadcastPort=\"12100\""), 12100);  // attribute names in any case
  EXPECT_EQ(port("broadcastport=\"801x\""), 801);    // the leading digits
  EXPECT_EQ(port(""), 0);
  EXPECT_EQ(port("broadcastport=\"\""), 0);
  EXPECT_EQ(port("broadcastport=\"0\""), 0);
  // 65535 is the highest port there is. The number on the next line exceeds even 64 bits and must
  // also end as 0, not as some wrapped value.
  EXPECT_EQ(port("broadcastport=\"65536\""), 0);
  EXPECT_EQ(port("broadcastport=\"99999999999999999999\""), 0);
  // Only leading digits are read, so the minus sign leaves no digits and no port.
  EXPECT_EQ(port("broadcastport=\"-5\""), 0);
  // Elements below the message element are named exactly; the message element in any case.
  const std::vector<ControlElement> e =
      ParseControlMessage("<ACQUIRE3D><Connect broadcastport=\"5\" /><systemsget /><other /><systemsset /></ACQUIRE3D>");
  // Four elements go in and two come out: "Connect" with a capital letter is no match at this
  // level, and "other" is passed over without spoiling what follows. The order of the message is
  // kept, since answers are given in that order.
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].kind, ControlElement::SystemsGet);
  EXPECT_EQ(e[1].kind, ControlElement::SystemsSet);
  EXPECT_TRUE(ParseControlMessage("<other><systemsget /></other>").empty());
  EXPECT_TRUE(ParseControlMessage("not xml at all <<<").empty());
}

// Each character carries 6 bits, and a byte comes out once 8 are there. "TWE=" has three
// characters before the padding, 18 bits, which make two bytes and leave 2 bits unused. A lone
// last character holds just 6 bits and therefore gives nothing.
TEST(StreamFrames, Base64StopsAtThePaddingOrTheFirstCharacterOutsideTheAlphabet) {
  EXPECT_EQ(Base64Decode("TWFu"), "Man");
  EXPECT_EQ(Base64Decode("TWE="), "Ma");
  EXPECT_EQ(Base64Decode("TQ=="), "M");
  EXPECT_EQ(Base64Decode("TWFu\nTWFu"), "Man");  // a line break ends it
  EXPECT_EQ(Base64Decode("TWFuT"), "Man");       // a final single character gives nothing
  EXPECT_EQ(Base64Decode(""), "");
  // The explicit length keeps the zero byte at the front, where a plain C string would already
  // end. Length 15 also takes in the literal's own terminator, so a zero byte stands at both ends
  // of the round trip.
  const std::string bytes("\x00\xFF\x10 any bytes\x80", 15);
  EXPECT_EQ(Base64Decode(Base64Encode(bytes)), bytes);
}

// A base64 result is a frame and lastResult holds its decoded document; for other results
// lastResult holds the value as it was written, with anyValue set but frame not.
TEST(StreamFrames, DatagramsHandOnOnlyBase64Payloads) {
  const std::string document = "<lab />";
  DatagramPayload p = ParseFrameDatagram(BuildFrameDatagram(document, 3));
  EXPECT_TRUE(p.frame);
  EXPECT_EQ(p.lastResult, document);
  // The attribute's value is compared exactly: "Base64" with a capital letter does not count as
  // the encoding, so "abc" is handed on undecoded.
  p = ParseFrameDatagram("<acquire3d><pipelineget><result encoding=\"Base64\" value=\"abc\" /></pipelineget></acquire3d>");
  EXPECT_TRUE(p.anyValue);
  EXPECT_FALSE(p.frame);
  EXPECT_EQ(p.lastResult, "abc");
  // The last value counts; a pipelineget without a result is skipped.
  p = ParseFrameDatagram("<acquire3d><pipelineget><result value=\"one\" /></pipelineget><pipelineget />"
                         "<pipelineget><result value=\"two\" /></pipelineget></acquire3d>");
  EXPECT_EQ(p.lastResult, "two");
  EXPECT_FALSE(ParseFrameDatagram("<acquire3d><pipelineget /></acquire3d>").anyValue);
  // A full-size datagram is read by its length, with no terminator after it.
  std::string full = BuildFrameDatagram(document, 1);
  // Trailing blanks after the root element leave the document whole. The subtraction is unsigned,
  // so the built datagram must not be longer than the room, or the count would wrap to a huge
  // number.
  full += std::string(kDatagramRoom - full.size(), ' ');
  EXPECT_TRUE(ParseFrameDatagram(std::string_view(full.data(), full.size())).frame);
}

// The one-pass reader of plain datagrams reads every datagram as the XML reader's tree does:
// plain ones itself, the others (entities, comments, declarations, text, other roots) by the tree.
TEST(StreamFrames, DatagramsReadAsTheXmlReadersTreeReadsThem) {
  // The texts lean on places where two parsers easily part ways: attributes that differ only in
  // case, a matching name under the wrong parent, a second root, a missing or misspelt end tag, an
  // unquoted value, a raw tab in a value, and frame numbers with a stray letter or many digits. A
  // new shortcut in the one-pass reader needs its own text here.
  const char* const datagrams[] = {
      "<acquire3d><pipelineget><result encoding=\"base64\" value=\"PGxhYi8+\" frameno=\"12\"/></pipelineget></acquire3d>",
      " <ACQUIRE3D from='server'>\n <pipelineget> <Result VALUE=\"PGxhYi8+\" Encoding=\"base64\" FRAMENO=\"9\" "
      "frameno=\"8\"></Result> <result value=\"c2Vjb25k\" encoding=\"base64\"/> </pipelineget> </ACQUIRE3D> ",
      "<acquire3d><other><result value=\"bm8=\" encoding=\"base64\"/></other><pipelineget><x><y/></x>"
      "<result value=\"one\"><inner/></result></pipelineget><pipelineget><result/></pipelineget></acquire3d>",
      "<acquire3d><PipelineGet><result value=\"bm8=\" encoding=\"base64\"/></PipelineGet></acquire3d>",
      "<acquire3d><pipelineget><result value=\"a&amp;b\"/></pipelineget></acquire3d>",
      "<acquire3d><!-- c --><pipelineget><result value=\"PGxhYi8+\" encoding=\"base64\"/></pipelineget></acquire3d>",
      "<?xml version=\"1.0\"?><acquire3d><pipelineget><result value=\"PGxhYi8+\" encoding=\"base64\"/></pipelineget></acquire3d>",
      "<acquire3d>text<pipelineget><result value=\"x\"/></pipelineget></acquire3d>",
      "<doc><acquire3d><pipelineget><result value=\"inner\"/></pipelineget></acquire3d></doc>",
      "<acquire3d/><acquire3d><pipelineget><result value=\"second\"/></pipelineget></acquire3d>",
      "<acquire3d><pipelineget><result value=\"cut\"/></pipelineget>",
      "<acquire3d><pipelineget><result value=\"x\"/></pipelinegot></acquire3d>",
      "<acquire3d><pipelineget><result value=plain/></pipelineget></acquire3d>",
      "<acquire3d><pipelineget><result value=\"tab\there\"/></pipelineget></acquire3d>",
      "<acquire3d><pipelineget><result value=\"PGxh\" encoding=\"base64\" frameno=\"12x\"/></pipelineget></acquire3d>",
      "<acquire3d><pipelineget><result value=\"PGxh\" encoding=\"base64\" frameno=\"1234567890123456\"/></pipelineget></acquire3d>",
      "<acquire3d></acquire3d>",
      "",
  };
  std::vector<std::string> cases(std::begin(datagrams), std::end(datagrams));
  const std::string built = BuildFrameDatagram(BuildLabDocument({testing::Target("RASI", 0.1f, 0.2f, 0.9f)}), 77);
  cases.push_back(built);
  // Half of a real datagram breaks off in mid-document, as a cut-off read would.
  cases.push_back(built.substr(0, built.size() / 2));
  for (const std::string& datagram : cases) {
    SCOPED_TRACE(datagram);
    // No expected values are given here: the test proves agreement alone. The values themselves
    // are fixed by the tests around it, so a change to both readers at once has to be checked
    // there.
    const DatagramPayload fast = ParseFrameDatagram(datagram), tree = ParseFrameDatagramTree(datagram);
    EXPECT_EQ(fast.anyValue, tree.anyValue);
    EXPECT_EQ(fast.frame, tree.frame);
    EXPECT_EQ(fast.lastResult, tree.lastResult);
    EXPECT_EQ(fast.frameNumber, tree.frameNumber);
    EXPECT_EQ(fast.fault, tree.fault);
  }
}

// Whole, well-formed frame datagrams in every form a server may write them are frames; a datagram
// that is not one whole document, gives no base64 result or a frame number that is no number is
// refused for that fault, by the one-pass reader and the XML reader's tree alike.
TEST(StreamFrames, OnlyWholeWellFormedDatagramsAreFrames) {
  // The built datagram and the handwritten body carry the same frame number, 12, so a single check
  // of the number serves all accepted cases below.
  const std::string good = BuildFrameDatagram("<lab />", 12);
  const std::string body = "<pipelineget><result encoding=\"base64\" value=\"PGxhYi8+\" frameno=\"12\"/></pipelineget>";
  struct Case {
    std::string datagram;
    FrameFault fault;
  };
  // The faults have an order: the shape of the document is judged first, then the result, then its
  // number. The unquoted value and the bare "&" also lack an encoding, yet they report
  // NotWholeDatagram and not NoFrameValue. Blanks around a number are accepted (" 12 "), blanks
  // within it are not ("1 2"). A minus sign needs digits to count as negative, so " -5 " is
  // NegativeFrameNumber but "-" is BadFrameNumber. A document type declaration is refused although
  // XML permits one.
  const std::vector<Case> cases = {
      {good, FrameFault::None},
      {"\xEF\xBB\xBF" + good, FrameFault::None},                                         // a byte-order mark
      {good + std::string(3, '\0'), FrameFault::None},                                     // the text's terminators
      {"<?xml version=\"1.0\"?>\r\n<acquire3d>\r\n" + body + "\r\n</acquire3d>\r\n", FrameFault::None},  // CRLF
      {"<ACQUIRE3D><!-- c --><pipelineget><result encoding='base64' value='PGxhYi8+' frameno=' 12 '/></pipelineget>"
       "</ACQUIRE3D><!-- after -->",
       FrameFault::None},
      {good + "x", FrameFault::NotWholeDatagram},
      {good + "<acquire3d/>", FrameFault::NotWholeDatagram},
      {good + std::string(1, '\0') + "x", FrameFault::NotWholeDatagram},
      {good.substr(0, good.size() - 1), FrameFault::NotWholeDatagram},
      {"<acquire3d>" + body, FrameFault::NotWholeDatagram},
      {"<acquire3d>" + body + "</acquire3e>", FrameFault::NotWholeDatagram},
      {"<acquire3d><pipelineget><result value=plain/></pipelineget></acquire3d>", FrameFault::NotWholeDatagram},
      {"<acquire3d><pipelineget><result value=\"a&b\"/></pipelineget></acquire3d>", FrameFault::NotWholeDatagram},
      {"<!DOCTYPE a><acquire3d>" + body + "</acquire3d>", FrameFault::NotWholeDatagram},
      {"", FrameFault::NotWholeDatagram},
      {"<acquire3d></acquire3d>", FrameFault::NoFrameValue},
      {"<other>" + body + "</other>", FrameFault::NoFrameValue},
      {"<acquire3d><pipelineget><result value=\"plain\"/></pipelineget></acquire3d>", FrameFault::NoFrameValue},
      {"<acquire3d><pipelineget><result encoding=\"base64\" value=\"PGxhYi8+\" frameno=\"1 2\"/></pipelineget></acquire3d>",
       FrameFault::BadFrameNumber},
      {"<acquire3d><pipelineget><result encoding=\"base64\" value=\"PGxhYi8+\" frameno=\"\"/></pipelineget></acquire3d>",
       FrameFault::BadFrameNumber},
      {"<acquire3d><pipelineget><result encoding=\"base64\" value=\"PGxhYi8+\" frameno=\"1234567890123456789\"/>"
       "</pipelineget></acquire3d>",
       FrameFault::FrameNumberTooLarge},
      {"<acquire3d><pipelineget><result encoding=\"base64\" value=\"PGxhYi8+\" frameno=\" -5 \"/></pipelineget>"
       "</acquire3d>",
       FrameFault::NegativeFrameNumber},
      {"<acquire3d><pipelineget><result encoding=\"base64\" value=\"PGxhYi8+\" frameno=\"-\"/></pipelineget></acquire3d>",
       FrameFault::BadFrameNumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.datagram);
    // Both readers are held to the written fault and not merely to each other, so a mistake they
    // share shows up as well.
    const DatagramPayload fast = ParseFrameDatagram(c.datagram), tree = ParseFrameDatagramTree(c.datagram);
    EXPECT_EQ(fast.fault, c.fault);
    EXPECT_EQ(tree.fault, c.fault);
    EXPECT_EQ(fast.frame, c.fault == FrameFault::None);
    if (c.fault == FrameFault::None) EXPECT_EQ(fast.frameNumber, 12);
    // Being a whole XML document is a weaker demand than being a frame: another root element, a
    // missing result or a bad frame number still passes here.
    EXPECT_EQ(WholeXmlDocument(c.datagram), c.fault != FrameFault::NotWholeDatagram);
  }
  // The longest number taken: 18 digits.
  EXPECT_EQ(ParseFrameDatagram("<acquire3d><pipelineget><result encoding=\"base64\" value=\"PGxhYi8+\" "
                               "frameno=\"123456789012345678\"/></pipelineget></acquire3d>")
                .frameNumber,
            123456789012345678);
}

TEST(StreamFrames, LabDocumentsGiveTheTargetsOfTheirLastTargetGroup) {
  // Starts with one record, so that a reader which clears the list before it finds a target group
  // is caught by the size check.
  std::vector<TargetDataV2> targets(1);
  EXPECT_EQ(ParseLabDocument("<lab><cmdt><o><t v=\"ANALOG\"><a><x v=\"A\"><c d=\"1\"/></x></a></t></o></cmdt></lab>",
                             2.0f, targets),
            (LabReading{FrameFault::NoTargetGroup, 0}));
  EXPECT_EQ(targets.size(), 1u);  // kept as it was
  // The first group, with the marker OLD, must vanish without a trace: a later group replaces an
  // earlier one and does not add to it. The fourth value of a marker decides its validity, and the
  // six markers give it as absent, 0, -1 or 0 beside numbers that are not finite.
  const std::string document =
      "<lab><cmdt><o><t v=\"TARGET\"><l><m v=\"OLD\"><c d=\"9\"/></m></l></t></o></cmdt>"
      "<cmdt><o><t v=\"TARGET\"><l>"
      "<m v=\"THREE\"><c d=\"1\"/><c d=\"2\"/><c d=\"3\"/></m>"
      "<m v=\"ZERO\"><c d=\" 1.5e0\"/><c d=\"-2\"/><c d=\"+3 \"/><c d=\"0\"/></m>"
      "<m v=\"MINUS\"><c d=\"1\"/><c d=\"2\"/><c d=\"3\"/><c d=\"-1\"/></m>"
      "<m v=\"NAN\"><c d=\"nan\"/><c d=\"2\"/><c d=\"3\"/><c d=\"0\"/></m>"
      "<m v=\"HUGE\"><c d=\"1e39\"/><c d=\"2\"/><c d=\"3\"/><c d=\"0\"/></m>"
      "<m v=\"UNSAID\"><c d=\"1e-400\"/><c /><c d=\"3\"/><c d=\"0\"/><c d=\"not read\"/></m>"
      "</l></t></o></cmdt></lab>";
  ASSERT_EQ(ParseLabDocument(document, 2.5f, targets), (LabReading{FrameFault::None, 2}));
  ASSERT_EQ(targets.size(), 6u);
  EXPECT_STREQ(targets[0].name, "THREE");
  EXPECT_EQ(targets[0].z, 3.0f);
  // Without a fourth value the marker is not valid, yet its three coordinates are still filled in.
  EXPECT_EQ(targets[0].valid, 0);
  // A fourth value of exactly 0 counts as valid, while -1 in the marker MINUS does not. The
  // numbers of this marker also show that blanks around them, a plus sign and an exponent are
  // taken.
  EXPECT_EQ(targets[1].valid, 1);
  EXPECT_EQ(targets[1].x, 1.5f);
  EXPECT_EQ(targets[1].z, 3.0f);
  // The time comes from the caller's argument and not from the document.
  EXPECT_EQ(targets[1].timestamp, 2.5f);
  EXPECT_EQ(targets[2].valid, 0);
  // No finite number: the marker is missing.
  for (const size_t k : {size_t{3}, size_t{4}}) {
    EXPECT_EQ(targets[k].valid, 0) << k;
    EXPECT_EQ(targets[k].x, -999999.0f) << k;
    EXPECT_EQ(targets[k].y, -999999.0f) << k;
    EXPECT_EQ(targets[k].z, -999999.0f) << k;
  }
  // Too small for a double is 0; a value without its number keeps the default; the fifth is not read.
  EXPECT_EQ(targets[5].valid, 1);
  // 1e-400 lies below the smallest double. Underflow is thus accepted as 0, unlike overflow, which
  // makes the marker missing.
  EXPECT_EQ(targets[5].x, 0.0f);
  EXPECT_EQ(targets[5].y, 0.0f);
  // A value that is no number refuses the whole document, which leaves the records as they were.
  for (const char* value : {"abc", "3x", "", " ", "1,5", "0x10", "1e", "--1", "1.#XYZ", "1.5.2"}) {
    SCOPED_TRACE(value);
    const std::string bad = "<lab><cmdt><o><t v=\"TARGET\"><l><m v=\"A\"><c d=\"1\"/><c d=\"" + std::string(value) +
                            "\"/><c d=\"3\"/><c d=\"0\"/></m></l></t></o></cmdt></lab>";
    // The bad document holds one marker and the copy six records, so a list that was cleared or
    // refilled before the fault was found would show in its size.
    std::vector<TargetDataV2> kept = targets;
    EXPECT_EQ(ParseLabDocument(bad, 1.0f, kept), (LabReading{FrameFault::BadValue, 0}));
    EXPECT_EQ(kept.size(), targets.size());
    // The tree reader gets a fresh copy, so nothing the first reader did can hide a change made by
    // the second.
    std::vector<TargetDataV2> tree = targets;
    EXPECT_EQ(ParseLabDocumentTree(bad, 1.0f, tree), (LabReading{FrameFault::BadValue, 0}));
    EXPECT_EQ(tree.size(), targets.size());
  }
  // Names are cut to 1023 characters; the document the server side writes reads back.
  std::vector<TargetDataV2> written(2);
  written[0].SetName(std::string(2000, 'N'));
  // The value is compared exactly after the round trip. A float needs up to 9 significant digits
  // in decimal to come back unchanged, so a writer that prints fewer would fail here.
  written[0].x = 0.123456789f;
  written[0].residual = 0.0f;
  // These characters have a meaning in XML: the writer must escape them and the reader must turn
  // them back, or the document breaks or the name changes.
  written[1].SetName("A&B<C>");
  written[1].residual = 0.5f;
  // The list still holds the six records from above, so the size of 2 afterwards also shows that
  // old records are dropped and not kept behind the new ones.
  ASSERT_TRUE(ParseLabDocument(BuildLabDocument(written), 0.0f, targets));
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(std::string(targets[0].name).size(), 1023u);
  EXPECT_EQ(targets[0].x, 0.123456789f);
  EXPECT_STREQ(targets[1].name, "A&B<C>");
  EXPECT_EQ(targets[1].residual, 0.5f);
}

// The one-pass reader of plain lab documents reads every document as the XML reader's tree does:
// plain ones itself, the others (entities, comments, text, other roots, odd names) by the tree.
TEST(StreamFrames, LabDocumentsReadAsTheXmlReadersTreeReadsThem) {
  const std::string plain = BuildLabDocument({testing::Target("RASI", 0.1f, 0.2f, 0.9f), testing::Target("L", -1, 2, 3, 0.5f)});
  // Beyond odd spacing and letter case, the texts cover a repeated attribute, a marker without a
  // name, several target groups of which some are empty, groups under an unexpected parent, a
  // fifth value, a closing tag without its last character and an element name outside ASCII. What
  // the right answer is stays open here; the two readers just have to give the same one.
  const char* const documents[] = {
      "<lab><cmdt><o><t v=\"TARGET\"><l><m v=\"A\"><c d=\"1\"/><c d=\"2\"/><c d=\"3\"/><c d=\"0\"/></m></l></t></o></cmdt></lab>",
      "  <LAB>\n <cmdt> <o> <t V='TARGET'> <l> <m v=\"A\" v=\"B\"> <c D = \"1\" /> <c d=\"2\"></c> <c/> <c d=\"0\"/> <c d=\"9\"/> </m> </l> <x/> </t> </o> </cmdt> </LAB> ",
      "<lab><cmdt><o><t v=\"TARGET\"><l><m><c d=\"1\"/><c d=\"2\"/><c d=\"3\"/><c d=\"0\"/></m></l><l2><m v=\"NO\"/></l2></t></o></cmdt></lab>",
      "<lab><cmdt><o><t v=\"TARGET\"/><t v=\"TARGET\"><e/></t><t v=\"target\"><l><m v=\"LOWER\"/></l></t></o></cmdt></lab>",
      "<lab><cmdt><o><t v=\"ANALOG\"><l><m v=\"A\"/></l></t></o><p><t v=\"TARGET\"><l><m v=\"B\"/></l></t></p></cmdt></lab>",
      "<lab><cmdt><o><t v=\"TARGET\"><l><m v=\"A&amp;B\"><c d=\"1\"/></m></l></t></o></cmdt></lab>",
      "<lab><!-- a comment --><cmdt><o><t v=\"TARGET\"><l><m v=\"A\"/></l></t></o></cmdt></lab>",
      "<?xml version=\"1.0\"?><lab><cmdt><o><t v=\"TARGET\"><l><m v=\"A\"/></l></t></o></cmdt></lab>",
      "<lab>text<cmdt><o><t v=\"TARGET\"><l><m v=\"A\"/></l></t></o></cmdt></lab>",
      "<doc><lab><cmdt><o><t v=\"TARGET\"><l><m v=\"INNER\"/></l></t></o></cmdt></lab></doc>",
      "<lab/><lab><cmdt><o><t v=\"TARGET\"><l><m v=\"SECOND\"/></l></t></o></cmdt></lab>",
      "<lab><cmdt><o><t v=\"TARGET\"><l><m v=\"A\"><c d=\"1\"/></m></l></t></o></cmdt></lab",
      "<lab><cmdt><o><t v=\"TARGET\"><l><m v=\"A\"><c d=\"1\"/></m></l></t></o></cmd></lab>",
      "<lab><cmdt><o><t v=TARGET><l><m v=\"A\"/></l></t></o></cmdt></lab>",
      "<lab><cmdt><o><t v=\"TARGET\"><l><m v=\"tab\there\"/></l></t></o></cmdt></lab>",
      "<lab><cmdt><o><t v=\"TARGET\"><l><m\xc3\xa9 v=\"\xc3\xa9\"/></l></t></o></cmdt></lab>",
      "<lab></lab>",
      "",
  };
  std::vector<std::string> cases(std::begin(documents), std::end(documents));
  cases.push_back(plain);
  cases.push_back(plain.substr(0, plain.size() / 2));
  for (const std::string& document : cases) {
    SCOPED_TRACE(document);
    // Both lists start with the same named record. When a document gives no targets the old record
    // should remain, and a reader that drops or overwrites it then differs from the other in size
    // or name.
    std::vector<TargetDataV2> fast(1), tree(1);
    fast[0].SetName("BEFORE");
    tree[0].SetName("BEFORE");
    EXPECT_EQ(ParseLabDocument(document, 1.5f, fast), ParseLabDocumentTree(document, 1.5f, tree));
    // This has to stop the test and not just report: the loop indexes both lists by the size of
    // the first.
    ASSERT_EQ(fast.size(), tree.size());
    for (size_t i = 0; i < fast.size(); ++i) {
      EXPECT_STREQ(fast[i].name, tree[i].name) << i;
      EXPECT_EQ(fast[i].valid, tree[i].valid) << i;
      EXPECT_EQ(fast[i].x, tree[i].x) << i;
      EXPECT_EQ(fast[i].y, tree[i].y) << i;
      EXPECT_EQ(fast[i].z, tree[i].z) << i;
      EXPECT_EQ(fast[i].residual, tree[i].residual) << i;
      EXPECT_EQ(fast[i].timestamp, tree[i].timestamp) << i;
    }
  }
}

}  // namespace
}  // namespace kw::realtime
