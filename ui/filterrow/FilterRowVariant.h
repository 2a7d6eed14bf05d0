// The rules in which the two generations of the filter-row window differ
// (TFStdAdo and its older twin TFStdDao).
#pragma once

#include "grid/FilterRow.h"

#include <QString>

struct FilterRowVariant {
    filterrow::Variant kind = filterrow::Variant::Ado;
    bool dateFilterInRow = true;        // the date picker sits in the filter row (else the title's date panel)
    bool countFromDatabase = false;     // the record count by SELECT COUNT(*)
    bool clearingRequeries = true;      // clearing the filter row lists again
    bool postsBeforeQuery = true;       // a pending change is posted before the list query
    bool extraFilter = true;            // the free extra filter
    bool recordShowChangesPage = true;  // RecordShow runs the page change
    bool generatedRecordPage = true;    // RFOlustur and its scroll box
    QString nameSearchSection = QStringLiteral("Onburo");
    QString nameSearchKey = QStringLiteral("Listede Isim Ararken 1. ve 2. Kisi de Birlikte Ara");
    QString nameSearchDefault = QStringLiteral("1");
};
