// Expressions of report designs: what stands between "[" and "]" in a memo's
// text, a group header's condition and a highlight's condition.
//
//   frDB."ADI"  <frDB."ADI">         a field of a data source
//   <Line#>  Page#  TotalPages#       the line number, page number, page count
//   Date  Time  Kosullar  <SQLD>      the date, the time, report variables
//   SUM(<frDB."TUTAR">,MasterData1)   totals over a data band (also COUNT,
//                                     AVG, MIN, MAX; a third argument 2 keeps
//                                     a running total)
//   'text'  12.5  #13  + - * / div mod = <> < > <= >= and or xor not ( )
//   IIF(c,a,b) FormatFloat FormatDateTime Copy Pos Length UpperCase LowerCase
//   Trim IntToStr FloatToStr StrToInt StrToFloat DateToStr TimeToStr Round
//   Trunc Abs Int Frac Now
//
// An expression is parsed once and evaluated many times against a context
// that gives fields, names and totals. Errors (a syntax error when parsed, an
// unknown name or a division by zero when evaluated) are Turkish texts; the
// evaluation throws ExprError.
#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace fr3 {

struct ExprError {
    QString message;
};

struct ExprNode;

// A total inside an expression (SUM, COUNT, AVG, MIN, MAX).
struct AggregateCall {
    QString function;                 // upper case
    const ExprNode *argument = nullptr;   // null for COUNT
    QString band;                     // the data band it counts over ("" : the footer's own)
    int flags = 0;                    // 2: running total (never reset)
};

class ExprContext
{
public:
    virtual ~ExprContext() = default;
    // A field of a data source; throws ExprError when there is none.
    virtual QVariant FieldValue(const QString &dataSet, const QString &field) = 0;
    // A name (Page#, Line#, Date, a variable ...); throws ExprError when unknown.
    virtual QVariant NameValue(const QString &name) = 0;
    // The value of a total.
    virtual QVariant AggregateValue(const AggregateCall *call) = 0;
};

class Expression
{
public:
    ~Expression();

    // Parses an expression; nullptr with the error when it is not one.
    static std::shared_ptr<Expression> Parse(const QString &text, QString *error);

    QVariant Evaluate(ExprContext &context) const;
    // Evaluates a part of an expression (the argument of a total).
    static QVariant EvaluateNode(const ExprNode *node, ExprContext &context);

    // The totals inside the expression, in order.
    const std::vector<std::unique_ptr<AggregateCall>> &Aggregates() const { return m_aggregates; }
    // True when the expression names the page count.
    bool UsesTotalPages() const { return m_usesTotalPages; }
    QString Text() const { return m_text; }

private:
    Expression() = default;
    friend class Parser;
    QString m_text;
    const ExprNode *m_rootNode = nullptr;
    std::vector<std::unique_ptr<ExprNode>> m_nodes;   // owns every node
    std::vector<std::unique_ptr<AggregateCall>> m_aggregates;
    bool m_usesTotalPages = false;
};

// A value as a condition: booleans as they are, numbers non-zero, texts
// "True"/"1".
bool IsTrue(const QVariant &value);

// A memo's text split into literal parts and "[...]" expressions. Brackets
// inside quotes and nested brackets are kept with their expression; a "["
// without its "]" is literal text.
struct TextPart {
    bool expression = false;
    QString text;
};
std::vector<TextPart> SplitMemoText(const QString &text);

}  // namespace fr3
