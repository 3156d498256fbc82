.pragma library

// The tone of a dial-pad key: 0 to 9 for the digits, 10 for "*", 11 for "#";
// -1 for any other text.
function toneOf(key) {
    if (key.length !== 1) return -1
    if (key >= "0" && key <= "9") return key.charCodeAt(0) - 48
    if (key === "*") return 10
    if (key === "#") return 11
    return -1
}
