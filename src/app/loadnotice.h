#pragma once
// What loading a file tells the translator in the messages panel besides the
// findings of the checks: one line per file whose texts were not all valid
// UTF-8. It stays as long as the file is open, through every check.

class TMsgList;
class TStringGridLng;

// Adds the line of AGrid's file to AList unless it is there or the file's load
// replaced nothing. It sits at the grid's header cell (row 0, column 0), where
// no check puts a finding, so locating it shows the file.
void AddLoadNotice(TMsgList& AList, TStringGridLng& AGrid);
