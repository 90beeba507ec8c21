#pragma once
// Text forms of scalar values for the serializer: value to text and back, by
// the value's kind and the description's format.

#include "persist/typeinfo.h"

#include <string>
#include <string_view>

// Writes the text of the value at AValue into AOut (UTF-8); empty means "write nothing".
void ValueToText(const void* AValue, const TTypeInfo* AType, const TXMLPersistAttribute& ADesc, std::string& AOut);
// Stores the value read from AText (UTF-8) at AValue. Throws on unreadable date-time text.
void TextToValue(std::string_view AText, void* AValue, const TTypeInfo* AType, const TXMLPersistAttribute& ADesc);

// Date-time text "yyyy-mm-ddThh:nn:ss.zzzZ" of days since 1899-12-30, no time-zone conversion.
std::string DateTimeToXMLText(double ADateTime);
// Throws Exception on text that is not an XML date-time.
double XMLTextToDateTime(std::string_view AText);
// Days since 1899-12-30 of the current local date and time.
double NowDateTime();
