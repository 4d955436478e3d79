#TITLE Start times against a peer
#TIMERES 100

0:00:01.00 0:00:03.50 D {Ann} Hello\nWorld
0:00:04.25 0:00:05.00 D Plain line
  0:01:02.50   0:01:04.00 VB {Bo} Later
1:00:00.05 1:00:01.99 D Hour
