Vicon	BodyLanguage 1.0
second
third
Units DISTANCE a b mm c d e f
{*General Parameters*}
$LegLength = 0.92
$Knee	=	0.1
{*VCM Parameters*}
$Ankle = 0.07
{*Deadband*}
