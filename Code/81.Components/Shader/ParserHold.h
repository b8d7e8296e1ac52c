#pragma once

namespace pugi {
class xml_node;
}

namespace tdl {

// A script parser that waits (WAIT_CMDFIN) until an object shader ends: the sync mark of
// the line that made the shader. Saved as "sync_cmd" and "src_script_idx".
class ParserHold {
public:
    // Whether the parser parsing now is in a sync line (TRY_WAIT_CMDFIN); otherwise the
    // failed check "curparser.getParserState() == ParserState::TRY_WAIT_CMDFIN" in `function`.
    static bool IsParsingSyncLine(const char* function);

    // The parser parsing now waits for the shader; its index in the parser stack is kept.
    void Take();
    // The held parser goes on ("[NShader::OnFinish] releasing unfinished parser state
    // sync") while it still waits; nothing without a hold.
    void Release() const;

    bool IsHeld() const { return sync_cmd; }

    // The two attributes, "sync_cmd" before "src_script_idx"; missing ones read false and 0.
    void SaveTo(pugi::xml_node& node) const;
    void ReadFrom(const pugi::xml_node& node);

    bool sync_cmd = false;
    int src_script_idx = 0;
};

}  // namespace tdl
