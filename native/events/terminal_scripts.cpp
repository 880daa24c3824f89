// The eight built-in terminal scripts: byte code and strings.
//
// Opcodes (operands follow in order): 224 s type string s; 225 n wait n ticks;
// 226 wait for confirm; 227 r g b text colour; 228 c put character c; 229 max
// mode open the input window; 230 close it; 231 open the character window;
// 232 close it; 233 wait for the next word; 234 w s b compare word w with
// string s into result bit b; 235 l label; 236 l go to label l; 237 b l go to
// label l when result bit b is set; 238 c x y z show character c turning by
// x, y, z * 256 per tick; 239 a b character parameters; 240 lo hi request
// event flag; 241 m l show room message m on line l; 242 hide it; 243 clear
// the results; 244 enable cancel; 245 disable cancel; 254 new line; 255 end.
#include "events/terminal_machine.h"

namespace orvek {
namespace {
// Script 0, a test screen: colour lines, a progress line, two words compared with two pass
// codes, then the character window.
constexpr std::uint8_t kTestScreen[] = {
    224, 0, 254, 224, 1, 254, 224, 2, 254, 225, 30, 227, 224, 0, 0, 224, 3, 254, 227, 0, 224, 0, 224, 4, 254,
    227, 0, 0, 224, 224, 5, 254, 227, 255, 255, 255, 224, 6, 225, 15, 228, 46, 225, 15, 228, 46, 225, 15,
    228, 46, 225, 15, 228, 46, 225, 15, 228, 46, 225, 15, 228, 46, 254, 225, 30, 224, 7, 254, 224, 8, 254,
    224, 9, 254, 224, 10, 254, 224, 11, 254, 224, 12, 254, 224, 13, 254, 224, 14, 254, 224, 15, 254, 224, 16,
    226, 235, 0, 254, 224, 17, 229, 8, 0, 254, 224, 18, 233, 230, 234, 0, 22, 0, 234, 1, 23, 1, 237, 0, 1,
    236, 2, 235, 1, 237, 1, 3, 235, 2, 254, 227, 224, 0, 0, 224, 19, 254, 224, 24, 227, 255, 255, 255,
    236, 0, 235, 3, 225, 15, 254, 227, 0, 224, 224, 224, 20, 254, 224, 25, 254, 227, 255, 255, 255, 231,
    239, 31, 0, 238, 0, 0, 1, 0, 226, 224, 21, 254, 224, 26, 225, 30, 255,
};
constexpr const char* kTestScreenText[] = {
    "SYSTEM DIAGNOSTIC UNIT 3", "MEMORY CHECK ........ OK", "DISPLAY CHECK", "RED CHANNEL", "GREEN CHANNEL",
    "BLUE CHANNEL", "LOADING", "A", "AB", "ABC", "ABCD", "ABCDE", "ABCDEF", "ABCDEFG", "ABCDEFGH",
    "ABCDEFGHI", "PRESS CONFIRM", "FIRST WORD ", "SECOND WORD ", "WORDS DO NOT MATCH", "WORDS ACCEPTED",
    "END OF TEST", "QAVU", "KUVEL", "TRY AGAIN", "OPENING SPECIMEN VIEW", "SHUTTING DOWN",
};

// Script 1, the security terminal: one 8-letter password; success requests event flag 5.
constexpr std::uint8_t kSecurity[] = {
    241, 21, 2, 224, 0, 254, 224, 1, 254, 224, 16, 254, 226, 235, 0, 244, 225, 10, 241, 22, 2, 224, 2, 254,
    224, 3, 226, 242, 229, 8, 0, 245, 230, 234, 0, 18, 0, 241, 24, 2, 254, 224, 4, 225, 15, 228, 46, 225, 15,
    228, 46, 225, 15, 228, 46, 225, 15, 228, 46, 254, 225, 20, 237, 0, 1, 241, 27, 2, 227, 224, 0, 0, 224, 5,
    254, 224, 6, 254, 227, 255, 255, 255, 226, 243, 236, 0, 235, 1, 241, 25, 2, 227, 0, 224, 224, 224, 7,
    254, 224, 8, 254, 224, 9, 254, 224, 10, 254, 224, 11, 254, 227, 255, 255, 255, 226, 241, 26, 2, 224, 12,
    254, 224, 13, 254, 224, 14, 254, 224, 15, 254, 224, 17, 254, 240, 5, 0, 226, 242, 225, 30, 255,
};
constexpr const char* kSecurityText[] = {
    "SECURITY TERMINAL", "RESTRICTED AREA", "PASSWORD REQUIRED", "PASSWORD ", "CHECKING", "ACCESS DENIED",
    "INCORRECT PASSWORD", "ACCESS GRANTED", "WELCOME", "EAST WING LOCKS", "STATUS CHANGED", "DOOR RELEASED",
    "ALL PERSONNEL", "PROCEED TO THE", "EAST WING", "CHECKPOINT", "ENTER PASSWORD", "END OF SESSION",
    "LANTERNS",
};

// Script 2, the staff terminal: one 7-character staff ID; success requests event flag 4.
constexpr std::uint8_t kStaff[] = {
    241, 0, 2, 224, 0, 254, 224, 1, 254, 226, 235, 0, 244, 225, 10, 241, 1, 2, 224, 2, 254, 224, 3, 226, 242,
    229, 8, 0, 245, 230, 234, 0, 16, 0, 241, 11, 2, 254, 224, 4, 225, 15, 228, 46, 225, 15, 228, 46, 225, 15,
    228, 46, 225, 15, 228, 46, 254, 225, 20, 237, 0, 1, 241, 12, 2, 227, 224, 0, 0, 224, 5, 254, 224, 6, 254,
    227, 255, 255, 255, 226, 243, 236, 0, 235, 1, 254, 241, 2, 2, 227, 0, 224, 224, 224, 7, 254, 224, 8, 254,
    224, 9, 254, 224, 10, 254, 224, 11, 254, 227, 255, 255, 255, 226, 241, 3, 2, 224, 12, 254, 224, 13, 254,
    224, 14, 254, 224, 15, 254, 240, 4, 0, 226, 241, 15, 2, 226, 242, 225, 30, 255,
};
constexpr const char* kStaffText[] = {
    "STAFF TERMINAL", "IDENTIFY YOURSELF", "STAFF ID REQUIRED", "STAFF ID ", "CHECKING", "UNKNOWN ID",
    "ACCESS REFUSED", "ID CONFIRMED", "HELLO DOCTOR", "LAB RECORDS", "SAMPLE STORE", "UNLOCKED", "SHIFT ENDS",
    "AT MIDNIGHT", "LOG OUT", "WHEN DONE", "KPW7152",
};

// Script 3, a database record: pages of text and the character window, no input.
constexpr std::uint8_t kRecord[] = {
    241, 11, 2, 227, 224, 0, 0, 224, 0, 254, 227, 255, 255, 255, 224, 1, 254, 224, 2, 254, 224, 3, 254, 226,
    241, 12, 2, 227, 224, 0, 0, 224, 4, 254, 227, 255, 255, 255, 224, 5, 254, 224, 6, 254, 224, 7, 254,
    224, 8, 254, 226, 241, 13, 2, 227, 224, 0, 0, 224, 9, 254, 227, 255, 255, 255, 224, 10, 254, 224, 11,
    254, 224, 12, 254, 226, 231, 239, 3, 0, 238, 0, 0, 1, 0, 241, 14, 2, 224, 13, 254, 224, 14, 254, 224, 15,
    254, 226, 241, 15, 2, 224, 16, 254, 224, 17, 254, 224, 18, 226, 241, 16, 2, 224, 19, 254, 224, 20, 254,
    224, 21, 254, 224, 22, 226, 242, 255,
};
constexpr const char* kRecordText[] = {
    "RECORD 0413", "SUBJECT FILE", "STATUS ACTIVE", "LEVEL B3", "OBSERVATIONS", "DAY 1 STABLE",
    "DAY 2 STABLE", "DAY 3 AGITATED", "DAY 4 UNKNOWN", "WARNING", "CONTAINMENT", "BREACH ON", "LEVEL B3",
    "SPECIMEN IMAGE", "HEIGHT 2.1M", "WEIGHT 140KG", "NOTES", "DO NOT APPROACH", "ALONE", "END OF RECORD",
    "FILE CLOSED", "REPORT TO", "SECURITY",
};

// Script 4, a short notice with a progress line.
constexpr std::uint8_t kNotice[] = {
    245, 241, 5, 2, 224, 0, 254, 224, 1, 225, 15, 228, 46, 225, 15, 228, 46, 225, 15, 228, 46, 254, 225, 20,
    226, 241, 7, 2, 224, 2, 254, 224, 3, 254, 254, 224, 12, 254, 226, 242, 255,
};
constexpr const char* kNoticeText[] = {
    "NOTICE", "SENDING", "MESSAGE SENT", "STAND BY", "POWER NOTICE", "ROUTING", "GENERATOR 2", "ONLINE",
    "LIFT POWER", "RESTORED", "THANK YOU", "MAINTENANCE MODE", "CHANNEL OPEN", "SECTOR CLEAR",
    "ALARM TEST AT NOON", "LOG SAVED", "NO FAULTS FOUND", "VENTILATION ON", "WATER PRESSURE LOW",
    "CALL EXTENSION 40",
};

// Script 5, coloured notice pages (the strings of script 4).
constexpr std::uint8_t kColouredNotice[] = {
    245, 241, 9, 2, 224, 4, 254, 224, 5, 225, 15, 228, 46, 225, 15, 228, 46, 225, 15, 228, 46, 225, 15,
    228, 46, 225, 15, 228, 46, 254, 225, 15, 226, 241, 10, 2, 227, 0, 224, 0, 224, 6, 254, 224, 7, 254,
    227, 255, 255, 255, 226, 241, 11, 2, 227, 224, 224, 0, 224, 8, 254, 224, 9, 254, 227, 255, 255, 255,
    224, 13, 254, 225, 15, 226, 241, 8, 2, 224, 10, 254, 226, 242, 255,
};

// Script 6, one line (the strings of script 4).
constexpr std::uint8_t kOneLine[] = {
    245, 241, 14, 2, 225, 10, 227, 0, 224, 224, 224, 11, 254, 225, 20, 226, 242, 255,
};

// Script 7, the keypad: one 4-digit code; requests event flag 61 when it matches, 62 when not.
constexpr std::uint8_t kKeypad[] = {
    241, 6, 2, 224, 0, 254, 224, 1, 254, 224, 2, 226, 242, 229, 4, 1, 245, 230, 254, 254, 234, 0, 3, 0,
    237, 0, 0, 240, 62, 0, 236, 1, 235, 0, 240, 61, 0, 235, 1, 255,
};
constexpr const char* kKeypadText[] = {
    "KEYPAD LOCK", "FOUR DIGIT CODE", "PRESS CONFIRM TO ENTER", "6258",
};

template <std::size_t N, std::size_t M>
constexpr TerminalScript script(const std::uint8_t (&code)[N], const char* const (&strings)[M]) {
  return {code, static_cast<std::uint32_t>(N), strings, static_cast<std::uint32_t>(M)};
}

constexpr TerminalScript kScripts[8] = {
    script(kTestScreen, kTestScreenText),   script(kSecurity, kSecurityText),
    script(kStaff, kStaffText),             script(kRecord, kRecordText),
    script(kNotice, kNoticeText),           script(kColouredNotice, kNoticeText),
    script(kOneLine, kNoticeText),          script(kKeypad, kKeypadText),
};

}  // namespace

const TerminalScript& terminal_script(std::uint32_t n) { return kScripts[n & 7u]; }

}  // namespace orvek
