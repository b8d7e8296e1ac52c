#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tdl {

// Which save file a signature vouches for: a slot's never passes for the global file, nor
// the global file's for a slot. A slot's passes for any slot: players copy their own.
enum class SaveFileKind : std::uint8_t { slot, global };

// How a save file's text stands to this installation's key.
enum class SignatureCheck : std::uint8_t {
    trusted,    // signed with the key as the file of this kind, and not changed since
    untrusted,  // signed with another key or as the other kind, changed since, or not signed
    no_key,     // this installation has no key to check it with (KeyProblem says why)
};

// The signature of the save files the engine writes. A save file is shared between players,
// and what it holds runs when it is loaded (the commands a timer, a key or a button keeps):
// only a file this installation wrote, as it wrote it, is loaded. Its text ends with one line
// that the XML reader skips, "<?tdl-signature slot <hash>?>", the keyed hash of the kind and
// of every byte before the line, so the file stays the document it was; the line is written
// with the document, in the same write, so that no file is ever half signed.
//
// The key is this installation's (platform::InstallationKey), read or made once, and read
// again when the folder it lies in changes (XDG_DATA_HOME, as tests set it).
class SaveSignature {
public:
    // The most bytes a signature line adds to a file.
    static constexpr std::size_t kMostLineBytes = 96;

    // Appends the signature line. Without a key the text is left unsigned, and the first time
    // the log says why ("save files are written unsigned: …").
    static void Sign(std::string& text, SaveFileKind kind);
    // Whether the text is a file of that kind this installation signed; the signature line is
    // cut off a trusted text.
    static SignatureCheck Check(std::string& text, SaveFileKind kind);
    // Cuts off the signature line a text ends with, whoever signed it.
    static void Strip(std::string& text);

    // The key as an engine starts: read, or made when there was none. True when this process
    // made it, the first time it is asked after that: the files already in the save folder
    // were written before there was a key.
    static bool KeyMadeNow();
    // Why there is no key; empty when there is one.
    static std::string KeyProblem();
};

}  // namespace tdl
