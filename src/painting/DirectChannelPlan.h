#pragma once

#include "platform/AbstractImage.h"

#include <algorithm>

// Which channels a direct dab paints and where each reads its source value.
// Painted are the target's colour channels plus the alpha channels that
// target and source both have: P = cT + min(aS, aT). A target colour channel
// j reads source channel j of a colour source and channel 0 of a grey one;
// the k-th target alpha channel reads the k-th source alpha channel.
struct DirectChannelPlan
{
   int targetColorChannels = 1;  // cT
   int sourceColorChannels = 1;  // cS
   int paintedChannels = 1;      // P

   static DirectChannelPlan Of( const pcl::AbstractImage& target, const pcl::AbstractImage& source )
   {
      DirectChannelPlan plan;
      plan.targetColorChannels = target.NumberOfNominalChannels();
      plan.sourceColorChannels = source.NumberOfNominalChannels();
      const int sharedAlpha = std::min( target.NumberOfAlphaChannels(), source.NumberOfAlphaChannels() );
      plan.paintedChannels = plan.targetColorChannels + sharedAlpha;
      return plan;
   }

   // The source channel that feeds painted target channel j (0 ≤ j < P).
   int SourceChannel( int j ) const
   {
      if ( j < targetColorChannels )
         return sourceColorChannels == 3 ? j : 0;
      return sourceColorChannels + ( j - targetColorChannels );
   }
};
