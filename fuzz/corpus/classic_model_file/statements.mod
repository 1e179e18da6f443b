!
! marker names of another lab, and subject measurements
!
weight /kgs=61.5;
height /meters=1.70;
Measurements /MarkerRadius=0.007 /AsisDistance=0.24 /Calculated="no";
Measurements /LeftLegLength=0.85 /RightLegLength=0.86;
Measurements /RightShankLengthAdjust=0.012 /LeftThighRotation=4;
use_3rd_met;
segment /seg_name="RPV";
target /seg_name="RPV" /type=tracking /pt_no="RASI";
target /seg_name="RPV" /type=tracking /pt_no="LASI";
target /seg_name="RPV" /type=tracking /pt_no="SACR";
segment /seg_name="RTH" /prox_rad=0.08;
target /seg_name="RTH" /type=tracking /pt_no="RKNE";
target /seg_name="RTH" /type=tracking /pt_no="RTHI";
target /seg_name="RTH" /type=tracking /pt_no="HH_RHIP";
segment /seg_name="LFT" /Graphics_RotX=-10 /ObjFile="foot.ksg";
target /seg_name="LFT" /type=tracking /pt_no="LTOE";
target /seg_name="LFT" /type=tracking /pt_no="LANK";
segment /seg_name="XYZ" /mass=1.0 /geometry=CUSTOM_SEGMENT /ap_direction=+Y /axial_direction=+Z;
