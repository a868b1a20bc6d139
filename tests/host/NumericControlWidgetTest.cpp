// What a person types into a numeric control: any number is held within the
// control's range and rounded to its decimals, the field shows the value
// taken, and other text puts the previous value back; a typed value is never
// a negative zero, while one the program gives stays as it is.

#include "QtTestApplication.h"
#include "gui/NumericControlWidget.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace
{

using corvane_host::NumericControlWidget;

// The ranges of the brush's controls.
struct Range
{
   double minimum, maximum;
   int decimals;
   double initial;
};
constexpr Range size{ 1, 255, 0, 75 };
constexpr Range softness{ 0, 1, 2, 0.5 };
constexpr Range opacity{ 0.01, 1, 2, 1 };

struct Control
{
   explicit Control( const Range& range ) : widget( ( QtTestApplication(), nullptr ) )
   {
      widget.SetValueRange( range.minimum, range.maximum );
      widget.SetDecimals( range.decimals );
      widget.SetValue( range.initial );
      widget.onValueEdited = [this]( double value ) { reported.push_back( value ); };
   }
   NumericControlWidget widget;
   std::vector<double> reported;
};

TEST( NumericControlWidget, TypedTextIsHeldInTheRangeOrPutsThePreviousValueBack )
{
   struct Case
   {
      Range range;
      const char* typed;
      std::optional<double> taken;  // none: the previous value stays
      const char* shown;
   } cases[] = {
      { size, "300", 255, "255" },
      { size, "100000", 255, "255" },
      { size, "12.6", 13, "13" },
      { size, "0", 1, "1" },
      { size, "1e999", 255, "255" },
      { size, "-1e999", 1, "1" },
      { size, "+40", 40, "40" },
      { size, "abc", std::nullopt, "75" },
      { size, "", std::nullopt, "75" },
      { size, "nan", std::nullopt, "75" },
      { size, "12x", std::nullopt, "75" },
      { opacity, "-0.5", 0.01, "0.01" },
      { opacity, "0.126", 0.13, "0.13" },
      { opacity, " .25 ", 0.25, "0.25" },
      { softness, "-1e308", 0, "0.00" },
      { softness, "-0", 0, "0.00" },
      { softness, "-0.001", 0, "0.00" },
      { softness, "1e-999", 0, "0.00" },
      { softness, "2.5e-1", 0.25, "0.25" },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE( c.typed );
      Control control( c.range );
      control.widget.Type( c.typed );
      EXPECT_EQ( control.widget.EditText().toStdString(), c.shown );
      if ( !c.taken )
      {
         EXPECT_TRUE( control.reported.empty() );
         EXPECT_EQ( control.widget.Value(), c.range.initial );
         continue;
      }
      ASSERT_EQ( control.reported.size(), 1u );
      EXPECT_EQ( control.reported[0], *c.taken );
      EXPECT_FALSE( std::signbit( control.reported[0] ) );
      EXPECT_EQ( control.widget.Value(), *c.taken );
   }
}

TEST( NumericControlWidget, TheSameValueTypedAgainIsNotReported )
{
   Control control( size );
   control.widget.Type( "75" );
   control.widget.Type( "75.2" );
   EXPECT_TRUE( control.reported.empty() );
}

// An imported negative zero shows as 0 and stays what it is until a person
// types a value; a zero typed over it is a zero without sign.
TEST( NumericControlWidget, ANegativeZeroGivenByTheProgramStaysUntilTyped )
{
   Control control( softness );
   control.widget.SetValue( -0.0 );
   EXPECT_EQ( control.widget.EditText().toStdString(), "0.00" );
   EXPECT_TRUE( std::signbit( control.widget.Value() ) );
   control.widget.Type( "zero" );
   EXPECT_TRUE( control.reported.empty() );
   EXPECT_TRUE( std::signbit( control.widget.Value() ) );
   control.widget.Type( "0" );
   ASSERT_EQ( control.reported.size(), 1u );
   EXPECT_FALSE( std::signbit( control.reported[0] ) );
}

TEST( NumericControlWidget, NumbersAreReadInTheCFormOrTheLocalesOwn )
{
   const QLocale german( QLocale::German );
   EXPECT_EQ( corvane_host::TypedNumber( "0.5", german ), 0.5 );
   EXPECT_EQ( corvane_host::TypedNumber( "0,5", german ), 0.5 );
   EXPECT_EQ( corvane_host::TypedNumber( "1e400", german ), HUGE_VAL );
   EXPECT_EQ( corvane_host::TypedNumber( "-1e400", german ), -HUGE_VAL );
   EXPECT_EQ( corvane_host::TypedNumber( "0x10", german ), std::nullopt );
   EXPECT_EQ( corvane_host::TypedNumber( "NaN", german ), std::nullopt );
}

} // namespace
